// The folder and the name of a path, as every platform splits it: at the
// last of its separators ("/" on POSIX; "\\", "/" and a drive's ":" on
// Windows). One rule for the files of every platform and their tests.
#pragma once

#include <string>
#include <string_view>

namespace cdb2xls {

inline constexpr std::string_view kPosixTrenner = "/";
inline constexpr std::string_view kWindowsTrenner = "\\/:";

// The folder part, up to and with the last separator; empty when there is none.
inline std::string ordnerTeil(const std::string& pfad, std::string_view trenner = kPosixTrenner) {
    const auto stelle = pfad.find_last_of(trenner);
    return stelle == std::string::npos ? std::string() : pfad.substr(0, stelle + 1);
}

// The name after the last separator.
inline std::string nameTeil(const std::string& pfad, std::string_view trenner = kPosixTrenner) {
    const auto stelle = pfad.find_last_of(trenner);
    return stelle == std::string::npos ? pfad : pfad.substr(stelle + 1);
}

// The folder as a POSIX call takes it: "." for a bare name, "/" for the
// root, else without the separator at its end.
inline std::string posixOrdner(const std::string& pfad) {
    std::string ordner = ordnerTeil(pfad);
    if (ordner.empty()) return ".";
    if (ordner.size() > 1) ordner.pop_back();
    return ordner;
}

}  // namespace cdb2xls
