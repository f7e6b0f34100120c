/*
 * Checks how comma-separated text becomes rows keyed by column name, and how a bad table is
 * refused with a reason. Each test passes text to ReadTable, which returns the parser's verdict,
 * rows and reason together. The texts are built from one shared header and two shared rows, so a
 * change to those constants touches most cases here.
 */
#include "ads/AdUnitTable.h"

#include <gtest/gtest.h>

namespace dash::ads {
namespace {

// Nine columns. The order matters to the tests: ProductName, 11 characters long, comes first
// because cases below replace it with substr(11), and OpenAdIDiOS comes last so that it can be cut
// off at the final comma.
const std::string kHeader =
    "ProductName,AppIDAndroid,AppIDiOS,BannerIDAndroid,BannerIDiOS,InterstitialIDAndroid,"
    "InterstitialIDiOS,OpenAdIDAndroid,OpenAdIDiOS";
const std::string kVelda = "Velda Dash Off,a1,a2,b1,b2,i1,i2,o1,o2";
const std::string kTorsk = "Torsk Dash Off,ta1,ta2,tb1,tb2,ti1,ti2,to1,to2";

struct Read {
    bool ok;
    std::vector<AdUnitRow> rows;
    std::string why;
};

Read ReadTable(const std::string& text) {
    Read r;
    r.ok = ParseAdUnitTable(text, r.rows, r.why);
    return r;
}

TEST(AdUnitTableTest, LineEndsOfEveryKindGiveTheSameRows) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The mixed case ends its three lines in three ways: CRLF, then CR, then LF.
    for (const Case& c : {Case{"LF", kHeader + "\n" + kVelda + "\n" + kTorsk + "\n"},
                          Case{"CRLF", kHeader + "\r\n" + kVelda + "\r\n" + kTorsk + "\r\n"},
                          Case{"CR", kHeader + "\r" + kVelda + "\r" + kTorsk + "\r"},
                          Case{"mixed", kHeader + "\r\n" + kVelda + "\r" + kTorsk + "\n"},
                          Case{"no final break", kHeader + "\n" + kVelda + "\n" + kTorsk}}) {
        Read r = ReadTable(c.text);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.why;
        ASSERT_EQ(r.rows.size(), 2u) << c.name;
        EXPECT_EQ(r.rows[0].at("ProductName"), "Velda Dash Off") << c.name;
        EXPECT_EQ(r.rows[1].at("OpenAdIDiOS"), "to2") << c.name;  // no CR left on the last field
    }
}

TEST(AdUnitTableTest, FieldsAreTakenExactlyByColumnWhateverTheOrder) {
    // Columns in another order, an extra column, spaces kept, extra fields ignored.
    Read r = ReadTable(
        "OpenAdIDiOS,Note,ProductName,AppIDAndroid,AppIDiOS,BannerIDAndroid,BannerIDiOS,"
        "InterstitialIDAndroid,InterstitialIDiOS,OpenAdIDAndroid\n"
        "o2, a note ,Velda Dash Off , a1,a2,b1,b2,i1,i2,o1,extra,more\n");
    ASSERT_TRUE(r.ok) << r.why;
    ASSERT_EQ(r.rows.size(), 1u);
    const AdUnitRow& row = r.rows[0];
    EXPECT_EQ(row.at("ProductName"), "Velda Dash Off ");
    EXPECT_EQ(row.at("AppIDAndroid"), " a1");
    EXPECT_EQ(row.at("Note"), " a note ");
    EXPECT_EQ(row.at("OpenAdIDiOS"), "o2");
    EXPECT_EQ(row.at("OpenAdIDAndroid"), "o1");
    // The line has 12 fields for 10 columns.
    EXPECT_EQ(row.size(), 10u);  // the extra fields belong to no column
}

TEST(AdUnitTableTest, HeaderOnlyIsATableWithoutRows) {
    // A single final line break does not start another line. Two in a row do, and that blank line
    // is refused in the test below.
    for (const std::string& text : {kHeader, kHeader + "\n", kHeader + "\r\n"}) {
        Read r = ReadTable(text);
        EXPECT_TRUE(r.ok) << r.why;
        EXPECT_TRUE(r.rows.empty());
    }
}

TEST(AdUnitTableTest, TablesThatCannotBeTrustedAreRefusedWhole) {
    // Drops the last comma and OpenAdIDiOS, leaving eight columns. The nine-field row under it is
    // no fault of its own, since extra fields are ignored.
    std::string noOpenAdIos = kHeader.substr(0, kHeader.rfind(','));
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    for (const Case& c : {
             Case{"empty", "", "is empty"},
             Case{"a short row", kHeader + "\n" + kVelda + "\nTorsk Dash Off,x,y\n",
                  "line 3 has 3 fields, fewer than the header's 9 columns"},
             Case{"a blank line", kHeader + "\n\n" + kVelda + "\n",
                  "line 2 has 1 field, fewer than the header's 9 columns"},
             Case{"a blank line at the end", kHeader + "\n" + kVelda + "\n\n",
                  "line 3 has 1 field, fewer than the header's 9 columns"},
             Case{"a repeated column", kHeader + ",AppIDiOS\n" + kVelda + ",x\n",
                  "names the column \"AppIDiOS\" twice"},
             Case{"a missing column", noOpenAdIos + "\n" + kVelda + "\n",
                  "has no column \"OpenAdIDiOS\""},
             Case{"names in another case", "productname" + kHeader.substr(11) + "\n",
                  "has no column \"ProductName\""},
             Case{"a name with a space", " ProductName" + kHeader.substr(11) + "\n",
                  "has no column \"ProductName\""},
             Case{"a byte-order mark", "\xEF\xBB\xBF" + kHeader + "\n" + kVelda + "\n",
                  "has no column \"ProductName\" (it starts with a byte-order mark, which belongs "
                  "to the first column's name)"},
             Case{"no header at all", "\n" + kVelda + "\n", "has no column \"ProductName\", "},
         }) {
        Read r = ReadTable(c.text);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.rows.empty()) << c.name;
        EXPECT_NE(r.why.find(c.why), std::string::npos) << c.name << ": " << r.why;
    }
}

TEST(AdUnitTableTest, EveryMissingColumnIsNamed) {
    Read r = ReadTable("ProductName,AppIDAndroid\nVelda Dash Off,a1\n");
    ASSERT_FALSE(r.ok);
    for (const char* column :
         {"AppIDiOS", "BannerIDAndroid", "BannerIDiOS", "InterstitialIDAndroid",
          "InterstitialIDiOS", "OpenAdIDAndroid", "OpenAdIDiOS"})
        EXPECT_NE(r.why.find(std::string("\"") + column + "\""), std::string::npos) << column;
    // The quotes are part of the search, so only a column listed as missing would match.
    EXPECT_EQ(r.why.find("\"ProductName\""), std::string::npos) << r.why;
}

}  // namespace
}  // namespace dash::ads
