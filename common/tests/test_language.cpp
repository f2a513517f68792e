#include <gtest/gtest.h>

#include "common/language.h"

using language::Language;

TEST(Language, OneLanguageForEachInterfaceLanguage) {
    struct Case {
        unsigned short langid;
        Language expected;
    } const cases[] = {
        {0x0409, Language::English},  // en-US
        {0x0809, Language::English},  // en-GB
        {0x0407, Language::English},  // de-DE: no table of its own, so English, never a mix
        {0x040C, Language::English},  // fr-FR
        {0x0412, Language::English},  // ko-KR
        {0x0000, Language::English},  // neutral
        {0x0411, Language::Japanese}, // ja-JP
        {0x0011, Language::Japanese}, // Japanese without a country
        {0x0804, Language::Chinese},  // zh-CN
        {0x0404, Language::Chinese},  // zh-TW: Simplified Chinese for every Chinese interface language
        {0x0C04, Language::Chinese},  // zh-HK
        {0x1004, Language::Chinese},  // zh-SG
        {0x1404, Language::Chinese},  // zh-MO
        {0x7C04, Language::Chinese},  // zh-Hant
        {0x0004, Language::Chinese},  // zh-Hans
    };
    for (const Case& c : cases) EXPECT_EQ(language::of(c.langid), c.expected) << std::hex << c.langid;
}

TEST(Language, EachLanguagesResourcesByTheirTag) {
    EXPECT_EQ(language::tag(Language::English), 0x0409);
    EXPECT_EQ(language::tag(Language::Japanese), 0x0411);
    EXPECT_EQ(language::tag(Language::Chinese), 0x0804);
}
