#pragma once
#include <string_view>

namespace engine {

// Whether `address` is a well-formed http or https address that may be handed to the
// desktop's opener: a lower-case scheme, a host of letters, digits, '-' and '.' (no empty
// label, no user part), an optional numeric port, then a path, query or fragment of
// printable ASCII without spaces, quotes or angle brackets (other characters must be
// percent-encoded). The settings loader and the opener apply the same rule.
bool isWebAddress(std::string_view address);

}  // namespace engine
