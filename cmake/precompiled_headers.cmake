# Precompiled headers: the standard library, GLM, the JSON library, Bullet and GoogleTest are
# parsed once for many sources instead of once in each. Each set is built once, in the
# library named, and reused by the others that ask for it:
#   common   standard library and the engine's GLM math (engine_base)
#   json     common and the JSON library, for the level data's readers (engine_level)
#   bullet   common and Bullet, for the physics room alone (engine_physics)
#   tests    json and GoogleTest (valdora_test_main)
#   cli      common and the command-line parser, for the executable's commands (valdora)
# The front end is compiled as position-independent code for the window's module, which a
# header precompiled for the rest cannot serve, so it has its own common and json sets
# (frontend_base, frontend_mesh).
# A set holds what most of its sources include anyway; Bullet stays behind the physics room
# as the include rule asks (its test reads the sources' own include lines). Build with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check that every source includes what it uses.
set(VALDORA_PCH_COMMON
    <algorithm> <array> <cmath> <cstddef> <cstdint> <cstring> <functional> <limits> <map> <memory>
    <optional> <set> <sstream> <string> <string_view> <utility> <vector>
    "${PROJECT_SOURCE_DIR}/engine/base/math.h")
set(VALDORA_PCH_JSON ${VALDORA_PCH_COMMON} <nlohmann/json.hpp>)
set(VALDORA_PCH_BULLET ${VALDORA_PCH_COMMON} <btBulletDynamicsCommon.h>)
set(VALDORA_PCH_TESTS ${VALDORA_PCH_JSON} <filesystem> <fstream> <gtest/gtest.h>)
set(VALDORA_PCH_CLI ${VALDORA_PCH_COMMON} <CLI/CLI.hpp>)
set(VALDORA_PCH_FRONTEND ${VALDORA_PCH_COMMON})
set(VALDORA_PCH_FRONTEND_JSON ${VALDORA_PCH_JSON})

set(VALDORA_PCH_OWNER_common engine_base)
set(VALDORA_PCH_OWNER_json engine_level)
set(VALDORA_PCH_OWNER_bullet engine_physics)
set(VALDORA_PCH_OWNER_tests valdora_test_main)
set(VALDORA_PCH_OWNER_cli valdora)
set(VALDORA_PCH_OWNER_frontend frontend_base)
set(VALDORA_PCH_OWNER_frontend_json frontend_mesh)

# valdora_precompile(TARGET SET): TARGET's sources start from precompiled set SET.
function(valdora_precompile target set)
  string(TOUPPER ${set} upper)
  if(NOT DEFINED VALDORA_PCH_${upper})
    message(FATAL_ERROR "valdora_precompile: no header set '${set}'")
  endif()
  set(owner ${VALDORA_PCH_OWNER_${set}})
  if(target STREQUAL owner)
    target_precompile_headers(${target} PRIVATE ${VALDORA_PCH_${upper}})
  else()
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()
