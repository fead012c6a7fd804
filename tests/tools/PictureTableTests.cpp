/*
 * Checks the picture table parser from both sides: a well-formed text must give its rows in order,
 * and one bad row must discard the whole table and report its line.
 */
#include "tools/artwork-generator/PictureTable.h"

#include <gtest/gtest.h>

TEST (PictureTable, ReadsRowsAndSkipsCommentsAndBlankLines)
{
    juce::String error;
    // Mixes runs of spaces, tabs, a leading tab and trailing blanks, so separators of every such
    // form have to collapse.
    const auto rows = parsePictureTable ("# source output width height\n"
                                         "\n"
                                         "pictures/a.svg   A.png  2021 1422\n"
                                         "\tb.svg\tB.png\t63\t21  \n",
                                         error);
    EXPECT_TRUE (error.isEmpty()) << error;
    // ASSERT stops the test here, before the indexing below could run past a short result.
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].source, "pictures/a.svg");
    EXPECT_EQ (rows[0].output, "A.png");
    EXPECT_EQ (rows[0].width, 2021);
    EXPECT_EQ (rows[0].height, 1422);
    EXPECT_EQ (rows[1].source, "b.svg");
    EXPECT_EQ (rows[1].output, "B.png");
    EXPECT_EQ (rows[1].width, 63);
    EXPECT_EQ (rows[1].height, 21);
}

TEST (PictureTable, AMalformedRowFailsTheWholeTableWithItsLine)
{
    struct Case
    {
        const char* name;
        const char* row;
    };
    // Each row breaks a single rule, so a failure points to the check concerned.
    const Case cases[] = {
        { "missing height", "a.svg A.png 10" },
        { "extra field", "a.svg A.png 10 10 10" },
        { "size not a number", "a.svg A.png wide 10" },
        { "negative size", "a.svg A.png -10 10" },
        { "zero size", "a.svg A.png 10 0" },
        { "absurd size", "a.svg A.png 100000 10" },
        { "source leaves its folder", "../a.svg A.png 10 10" },
        { "absolute source", "/tmp/a.svg A.png 10 10" },
        { "output in another folder", "a.svg ../A.png 10 10" },
        { "hidden output", "a.svg .A.png 10 10" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String error;
        const auto rows = parsePictureTable (juce::String ("ok.svg Ok.png 4 4\n") + c.row + "\n", error);
        EXPECT_TRUE (rows.empty());
        EXPECT_TRUE (error.startsWith ("line 2:")) << error;
    }
}
