# Writes the build's identity (the commit it was built from, and whether the tree had
# changes) into a header, touching it only when the identity changes so nothing rebuilds
# for nothing. Run at every build: a replay names the build that recorded it.
execute_process(COMMAND git -C "${SOURCE}" describe --always --dirty --abbrev=12
                OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR stamp STREQUAL "")
  set(stamp "unknown")
endif()
set(text "#pragma once\n#define VALDORA_BUILD_STAMP \"${stamp}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
