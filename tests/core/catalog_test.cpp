// The catalogues: which keywords and components belong to which edition, and the range texts.
#include "core/catalog/keyword_catalog.h"
#include "core/catalog/product_catalog.h"

#include "core/resources/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// One expected catalogue row. Rows are compared by position, so a keyword added to the catalogue
// or moved in it needs the same change at the same place in kKeywords.
struct ExpectedKeyword {
    const char* name;
    const char* rangeText;  // with the joining word "or", without the line end
};

// Every keyword of the catalogue in its order, with the range text it must write.
constexpr ExpectedKeyword kKeywords[] = {
    {"ZARO_NODENAME",      "char(64)"},
    {"ZARO_OWNER",         "char(64)"},
    {"ZARO_PASSWORD",      "char(64)"},
    {"AGENTPRI",           "SYSTEM or 200 - 231 or 300 - 331 or 400 - 431"},
    {"AGENT_STACK_SZ",     "8 - 1000"},
    {"ASLHEAPSZ",          "1 - 524288"},
    {"AUTHENTICATION",     "0 - 2"},
    {"BACKBUFSZ",          "16 - 524288"},
    {"CPUSPEED",           "-1 or 1e-10 - 1"},
    {"DFTDBPATH",          "char(2)"},
    {"DFT_ACCOUNT_STR",    "char(25)"},
    {"DFT_MON_BUFPOOL",    "ON or OFF"},
    {"DFT_MON_LOCK",       "ON or OFF"},
    {"DFT_MON_SORT",       "ON or OFF"},
    {"DFT_MON_STMT",       "ON or OFF"},
    {"DFT_MON_TABLE",      "ON or OFF"},
    {"DFT_MON_UOW",        "ON or OFF"},
    {"DIAGLEVEL",          "0 - 4"},
    {"DIAGPATH",           "char(215)"},
    {"DIR_CACHE",          "YES or NO"},
    {"DIR_OBJ_NAME",       "char(255)"},
    {"DIR_PATH_NAME",      "char(255)"},
    {"DOS_RQRIOBLK",       "4096 - 65535"},
    {"DRDA_HEAP_SZ",       "16 - 60000"},
    {"FILESERVER",         "char(48)"},
    {"INDEXREC",           "ACCESS or RESTART"},
    {"IPX_SOCKET",         "0000 - FFFF"},
    {"KEEPDARI",           "YES or NO"},
    {"MAXAGENTS",          "1 - 64000"},
    {"MAXCAGENTS",         "-1, 1 - MAXAGENTS"},
    {"MAXDARI",            "-1 - MAXAGENTS"},
    {"MAXTOTFILOP",        "100 - 32768"},
    {"MAX_IDLEAGENTS",     "0 - MAXAGENTS"},
    {"MIN_PRIV_MEM",       "32 - 112000"},
    {"MON_HEAP_SZ",        "0 - 60000"},
    {"NNAME",              "char(8)"},
    {"NUMDB",              "1 - 60000"},
    {"OBJECTNAME",         "char(48)"},
    {"PRIV_MEM_THRESH",    "32 - 112000"},
    {"QUERY_HEAP_SZ",      "2 - 524288"},
    {"RESTBUFSZ",          "16 - 524288"},
    {"RESYNC_INTERVAL",    "60 - 60000"},
    {"RQRIOBLK",           "4096 - 65535"},
    {"SHEAPTHRES",         "250 - 524288"},
    {"SPM_LOG_FILE_SZ",    "4 - 1000"},
    {"SPM_MAX_RESYNC",     "10 - 256"},
    {"SPM_NAME",           "char(8)"},
    {"SQLSTMTSZ",          "0 - 32767"},
    {"SVCENAME",           "char(14)"},
    {"SYSADM_GROUP",       "char(8)"},
    {"SYSCTRL_GROUP",      "char(8)"},
    {"SYSMAINT_GROUP",     "char(8)"},
    {"TM_DATABASE",        "char(8)"},
    {"TPNAME",             "char(64)"},
    {"TP_MON_NAME",        "char(19)"},
    {"UDF_MEM_SZ",         "128 - 60000"},
    {"QV7BQTIME",          ">= 1"},
    {"QV7BQTRY",           ">= 0"},
    {"QV7CHKPTR",          "ON or OFF"},
    {"QV7DBDFT",           "char(8)"},
    {"QV7IQTIME",          ">= 1"},
    {"QV7LOADREC",         "char(260)"},
    {"QV7OPTIONS",         "char(1024)"},
    {"QV7RQTIME",          ">= 1"},
    {"QV7ACCOUNT",         "char(25)"},
    {"QV7COMM",            "APPC, IPXSPX, NETBIOS, NPIPE, TCPIP"},
    {"QV7NBADAPTERS",      "0, 1, ..., 15"},
    {"QV7NBCHECKUPTIME",   "0 - 720"},
    {"QV7NBINTRLISTENS",   "1 - 10, 1 - 10, ..."},
    {"QV7NBRECVBUFFSIZE",  "4096 - 65536"},
    {"QV7NBRECVNCBS",      "1 - 99, 1 - 99, ..."},
    {"QV7NBSENDNCBS",      "1 - 99"},
    {"QV7NBSESSIONS",      "5 - 254, 5 - 254, ..."},
    {"QV7NBXTRANCBS",      "5 - 254, 5 - 254, ..."},
    {"KPQSQLLIMIT",        ">= 0"},
    {"KPQSQLRTYPE",        "CS, RR, or UR"},
    {"KPQSQLUTYPE",        "EXCLUSIVE or SHARE"},
};

// Builds the string from the length RangeText returns, so that count has to cover the closing
// "\r\n" and leave out the terminating zero.
std::string Range(const KeywordEntry& entry, const char* orWord)
{
    char text[kRangeTextSize];
    const int length = RangeText(entry, orWord, text, sizeof text);
    return std::string(text, static_cast<std::size_t>(length));
}

std::string LoadString(ULONG id)
{
    return StringText(id);
}

// The edition's keywords in catalogue order, which is what lets a test ask for the first and the
// last. The pointers lead into KeywordCatalog itself, and its end row is left out.
std::vector<const KeywordEntry*> KeywordsOf(ULONG keywordBit)
{
    std::vector<const KeywordEntry*> keywords;
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry) {
        if (AppliesToEdition(*entry, keywordBit))
            keywords.push_back(entry);
    }
    return keywords;
}

TEST(KeywordCatalog, HoldsEveryKeywordInOrderWithItsRangeText)
{
    std::size_t row = 0;
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry, ++row) {
        // This has to stop the test at once: the next line would otherwise read past the end of
        // kKeywords.
        ASSERT_LT(row, std::size(kKeywords)) << "more rows than expected at " << entry->name;
        EXPECT_STREQ(entry->name, kKeywords[row].name) << "row " << row + 1;
        // The text brings its own line end. WriteKeywordSection relies on that and prints none
        // after the range.
        EXPECT_EQ(Range(*entry, "or"), std::string(kKeywords[row].rangeText) + "\r\n") << entry->name;
        // WriteKeywordSection pads the name to 18 columns and puts '=' right after them, so 17 is
        // the longest name that still leaves a blank. QV7NBRECVBUFFSIZE is exactly that long.
        EXPECT_LE(std::string(entry->name).size(), 17u) << entry->name << " leaves no blank before '='";
    }
    // The loop notices surplus rows only; a catalogue that ends too early is caught here.
    EXPECT_EQ(row, std::size(kKeywords));
}

TEST(KeywordCatalog, AnotherJoiningWordChangesOnlyTheTextsThatJoinAlternatives)
{
    // The rules whose texts are built with the joining word. A new rule that uses the word belongs
    // here too, or the comparison with the unchanged text fails for its keywords.
    const std::vector<RangeRule> joining = {RangeRule::SystemOrLevels, RangeRule::MinusOneOrRealRange, RangeRule::OnOff,
                                            RangeRule::YesNo, RangeRule::AccessOrRestart, RangeRule::CsRrOrUr,
                                            RangeRule::ExclusiveOrShare};
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry) {
        std::string expected = Range(*entry, "or");
        const bool joins = std::find(joining.begin(), joining.end(), entry->rangeRule) != joining.end();
        // In "ON or OFF" the match is at 2, and the two letters at 3 become the seven of
        // "oder/ou". Moving on by 8 reaches position 10, the blank before "OFF", so the search
        // goes on behind the new word and that blank can still open another " or ". AGENTPRI's
        // text goes through this three times.
        if (joins) {
            // Each "or" word, and nothing else, becomes the new word; no blanks are added.
            for (std::size_t at = expected.find(" or "); at != std::string::npos; at = expected.find(" or ", at))
                expected.replace(at + 1, 2, "oder/ou"), at += 8;
        }
        EXPECT_EQ(Range(*entry, "oder/ou"), expected) << entry->name;
        // Checks the list above from the other side: a rule named in `joining` whose text holds no
        // " or " leaves `expected` unchanged and fails here.
        EXPECT_EQ(Range(*entry, "or") != expected, joins) << entry->name;
    }
}

// What one edition must offer. `row` is its index in ProductCatalog, the number the dialog keeps
// as the list item's handle and WriteResponseFile uses to find the edition. `keywordLines` is how
// many keywords apply to it, and so how many commented lines its response file gets.
struct EditionCase {
    ULONG row;
    const char* shortName;
    std::size_t keywordLines;
    const char* firstKeyword;
    std::vector<std::string> components;
};

// Components stand in the order of ComponentCatalog, since the lists are compared element by
// element. No edition takes all 77 keywords of the catalogue; Harbor, with 76, comes closest.
const std::vector<EditionCase> kEditions = {
    {0, "Harbor", 76, "ZARO_NODENAME",
     {"Catalog Console", "Load Gauge", "Chart Studio", "Windows Bridge", "Manuals", "Japanese Code Pages",
      "Korean Code Pages", "Simplified Chinese Code Pages", "Traditional Chinese Code Pages"}},
    {1, "Solo", 59, "ZARO_NODENAME", {"Catalog Console", "Load Gauge", "Chart Studio", "Windows Bridge", "Manuals"}},
    {2, "Forge Kit", 22, "DIAGLEVEL", {"Catalog Console", "Chart Studio", "Manuals"}},
    {3, "Helm Kit", 22, "DIAGLEVEL", {"Chart Studio", "Manuals"}},
    {4, "Relay Solo", 33, "AGENTPRI",
     {"Catalog Console", "Chart Studio", "Windows Bridge", "Manuals", "Japanese Code Pages", "Korean Code Pages",
      "Simplified Chinese Code Pages", "Traditional Chinese Code Pages"}},
    {5, "Relay Hub", 57, "ZARO_NODENAME",
     {"Catalog Console", "Chart Studio", "Windows Bridge", "Commit Coordinator", "Manuals", "Japanese Code Pages",
      "Korean Code Pages", "Simplified Chinese Code Pages", "Traditional Chinese Code Pages"}},
    {6, "Client Kit", 22, "DIAGLEVEL", {"Chart Studio", "Manuals"}},
};

TEST(ProductCatalog, EachEditionHasItsNamesComponentsAndKeywords)
{
    std::size_t rows = 0;
    // The row whose longNameId is 0 ends the catalogue. Counting up to it first makes an edition
    // without a case here fail the test, and not go unchecked.
    while (ProductCatalog[rows].longNameId != 0)
        ++rows;
    EXPECT_EQ(rows, kEditions.size());

    for (const EditionCase& c : kEditions) {
        const ProductEntry& edition = ProductCatalog[c.row];
        EXPECT_EQ(LoadString(edition.shortNameId), c.shortName);

        std::vector<std::string> components;
        for (const ComponentEntry* component = ComponentCatalog; component->componentBit != 0; ++component) {
            // An edition has a component when its mask holds the component's bit, so one component
            // can belong to several editions.
            if (component->componentBit & edition.componentMask)
                components.push_back(LoadString(component->nameId));
        }
        EXPECT_EQ(components, c.components) << c.shortName;

        const std::vector<const KeywordEntry*> keywords = KeywordsOf(edition.keywordBit);
        // Has to stop the test on a wrong count, because front() and back() below are undefined on
        // an empty vector.
        ASSERT_EQ(keywords.size(), c.keywordLines) << c.shortName;
        EXPECT_STREQ(keywords.front()->name, c.firstKeyword) << c.shortName;
        // KPQSQLUTYPE is the catalogue's last row and applies to every edition, so each list must
        // run to the very end.
        EXPECT_STREQ(keywords.back()->name, "KPQSQLUTYPE") << c.shortName;
    }
}

TEST(ProductCatalog, EditionBitsAreDistinctAndNoKeywordIsOrphaned)
{
    ULONG allBits = 0;
    for (const ProductEntry* edition = ProductCatalog; edition->longNameId != 0; ++edition) {
        // Compared before the bit is added to `allBits`, so a bit that an earlier edition already
        // has shows up as non-zero. Two editions sharing one would get each other's keywords.
        EXPECT_EQ(allBits & edition->keywordBit, 0u) << "bit shared: " << edition->keywordBit;
        allBits |= edition->keywordBit;
    }
    // Seven editions with one bit each fill exactly the lowest seven bits, 0x01 to 0x40. An eighth
    // edition changes this number.
    EXPECT_EQ(allBits, 0x7Fu);
    // A mask with none of these bits would keep the keyword out of every response file without any
    // error.
    for (const KeywordEntry* entry = KeywordCatalog; entry->name != nullptr; ++entry)
        EXPECT_NE(entry->editionMask & allBits, 0u) << entry->name << " applies to no edition";
    // Bits above the seven editions' select nothing: DOS_RQRIOBLK's 0x300 adds no edition.
    const KeywordEntry* dosRqrioblk = KeywordCatalog;
    while (dosRqrioblk->name != nullptr && std::string(dosRqrioblk->name) != "DOS_RQRIOBLK")
        ++dosRqrioblk;
    // The walk also stops at the end row, so a missing keyword is caught here, before that row's
    // mask is taken for the keyword's own.
    ASSERT_NE(dosRqrioblk->name, nullptr);
    ASSERT_EQ(dosRqrioblk->editionMask, 0x30f);
    // The low half of 0x30f is 0x0f, the bits 0x01, 0x02, 0x04 and 0x08. The keyword therefore
    // applies up to 0x08, and not to 0x10, 0x20 or 0x40, which the mask lacks.
    for (const ProductEntry* edition = ProductCatalog; edition->longNameId != 0; ++edition)
        EXPECT_EQ(AppliesToEdition(*dosRqrioblk, edition->keywordBit), edition->keywordBit <= 0x08) << edition->keywordBit;
}

}  // namespace
