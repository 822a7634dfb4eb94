#pragma once
// The language a clerk's texts fall back to when no login names one. The
// host, the program and every component take it from here.

#include <QString>

namespace modsvc {

// Simplified Chinese, as a login's LanguageRegion() writes it.
inline constexpr char kDefaultLanguage[] = "zh-cn";

inline QString defaultLanguage() { return QString::fromLatin1(kDefaultLanguage); }

// `region`, or the default language when it is empty.
inline QString languageOr(const QString& region) { return region.isEmpty() ? defaultLanguage() : region; }

}  // namespace modsvc
