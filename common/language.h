// The one language a user's interface gets, never a mix: Simplified Chinese for every Chinese interface
// language, Japanese for Japanese, English for every other; and a program's resources in that language.
// The loader's own choice does not serve: it hands English tagged neutral to Japanese and Chinese users
// too, and English tagged en-US to a Traditional Chinese one, so each resource is looked up by its tag.
#pragma once

namespace language {

enum class Language { English, Japanese, Chinese };

// From a language id (its primary language in the low ten bits).
constexpr Language of(unsigned short langid) {
    return (langid & 0x3FF) == 0x04 ? Language::Chinese : (langid & 0x3FF) == 0x11 ? Language::Japanese : Language::English;
}

// The tag a language's resources carry: en-US, ja-JP, zh-CN.
constexpr unsigned short tag(Language l) {
    return l == Language::Japanese ? 0x0411 : l == Language::Chinese ? 0x0804 : 0x0409;
}

}  // namespace language

#ifdef _WIN32
#include <windows.h>

#include <string>

namespace language {

inline Language of_interface() { return of(GetUserDefaultUILanguage()); }

// A resource in the language's own tag, else in English (en-US, then neutral); null when neither exists.
inline HRSRC find(HMODULE module, LPCWSTR type, LPCWSTR name, Language l) {
    for (WORD t : {tag(l), tag(Language::English), static_cast<WORD>(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL))})
        if (HRSRC r = FindResourceExW(module, type, name, t)) return r;
    return nullptr;
}

// A string of the string tables in the language (English where it has none), or an empty one.
inline std::wstring string(HMODULE module, UINT id, Language l) {
    for (WORD t : {tag(l), tag(Language::English), static_cast<WORD>(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL))}) {
        HRSRC r = FindResourceExW(module, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(id / 16 + 1), t);
        const wchar_t* p = r ? static_cast<const wchar_t*>(LockResource(LoadResource(module, r))) : nullptr;
        if (!p) continue;
        for (UINT k = 0; k < id % 16; ++k) p += 1 + *p;
        if (*p) return std::wstring(p + 1, *p);
    }
    return L"";
}

}  // namespace language
#endif
