// The table that the setup's copy rule is tested against agrees with the keeper's own rule, so that the
// setup removes and refreshes exactly the files the keeper takes for a program's.
#include <gtest/gtest.h>

#include "keeper_rules.h"
#include "program_file_table.h"

TEST(ProgramFileTable, AgreesWithTheKeepersRule) {
    auto rows = setup_test::read_table(PROGRAM_FILE_TABLE);
    ASSERT_GE(rows.size(), 40u);
    for (const auto& row : rows) {
        std::string found;
        for (int i = 0; i < keeper::PROGRAM_COUNT; ++i)
            if (keeper::is_program_file(i, row.file)) {
                found = keeper::PROGRAMS[i].name;
                break;
            }
        EXPECT_EQ(found, row.program) << "file of " << row.file.size() << " characters, expected for " << row.program;
    }
}

TEST(ProgramFileTable, NamesEveryProgramOfTheKeeper) {
    auto rows = setup_test::read_table(PROGRAM_FILE_TABLE);
    for (const auto& p : keeper::PROGRAMS) {
        bool named = false;
        for (const auto& row : rows) named = named || row.program == p.name;
        EXPECT_TRUE(named) << p.name;
    }
}
