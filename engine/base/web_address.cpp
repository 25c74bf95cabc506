/*
 * Cuts an address into scheme, authority and tail, and accepts it only if each piece passes its
 * own character test. The authority ends at the first '/', '?' or '#', and an address without a
 * tail is accepted. Nothing is decoded or rewritten.
 */
#include "engine/base/web_address.h"

namespace engine {

namespace {

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isHost(std::string_view host) {
    // 253 here and 63 below are the DNS limits for a whole name and for one label.
    if (host.empty() || host.size() > 253) return false;
    std::size_t labelStart = 0;
    // Runs one step past the end so that the last label is checked like the others; "a..b" and
    // "a." both fail on an empty label.
    for (std::size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            const std::string_view label = host.substr(labelStart, i - labelStart);
            if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
            labelStart = i + 1;
        } else if (!isAlnum(host[i]) && host[i] != '-') {
            return false;
        }
    }
    return true;
}

bool isPathChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Compared as unsigned, so bytes of non-ASCII characters land above 0x7F and are refused.
    if (u <= 0x20 || u >= 0x7F) return false;
    switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return false;
    default:
        return true;
    }
}

}  // namespace

bool isWebAddress(std::string_view address) {
    std::string_view rest;
    if (address.substr(0, 8) == "https://")
        rest = address.substr(8);
    else if (address.substr(0, 7) == "http://")
        rest = address.substr(7);
    else
        return false;
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view host = authority;
    // "a.b:80/x" gives host "a.b" and port "80". A user part fails either way: in "u@h" the '@' is
    // no host character, and in "u:p@h" the port is not numeric.
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (c < '0' || c > '9') return false;
    }
    if (!isHost(host)) return false;
    if (authorityEnd == std::string_view::npos) return true;
    for (char c : rest.substr(authorityEnd))
        if (!isPathChar(c)) return false;
    return true;
}

}  // namespace engine
