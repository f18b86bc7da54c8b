#pragma once
#include <algorithm>
#include <string_view>

namespace adsdk {

/// The form of key the ad-mediation SDK accepts: 86 letters, digits, '_' or '-'.
inline bool ValidSdkKey(std::string_view key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
           });
}

}  // namespace adsdk
