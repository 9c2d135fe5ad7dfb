/*
 * Holds the table of configuration keywords and answers two questions about a keyword: whether it
 * applies to an edition, and whether its value is secret. The first is read from the row itself,
 * by testing its editionMask. The second goes by name, against a list kept apart from the table,
 * so the row carries no sign of it. All the data is constant and the functions keep no state, so
 * they may be called in any order. Code that walks the table, as FindKeyword does, relies on the
 * null name in the last row to stop.
 */
#include "core/catalog/keyword_catalog.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

using enum RangeRule;
using enum ValueKind;

// The largest finite double, so no integer compared with it is ever above the maximum. The rows
// that use it are the ones with AtLeastMinimum, whose rule names only the lower end. The 32-bit
// limit on integers is therefore not visible in these rows.
constexpr double kNoUpperBound = std::numeric_limits<double>::max();

// The keywords whose values are secrets.
constexpr std::string_view kSecretKeywords[] = {"ZARO_PASSWORD"};

}  // namespace

// Bounds are read by valueKind: NUMDB takes a value from 1 to 60000, while IPX_SOCKET, a Text of 4
// to 4, takes exactly four characters. A Text minimum of 0 lets the length be zero. Where the rule
// is not KindDefault, the bounds alone do not give the range. MAXCAGENTS, MAXDARI and
// MAX_IDLEAGENTS repeat the 64000 of MAXAGENTS, since their rules tie the upper end to it; keep
// the four equal. FindKeyword returns positions in this table, so inserting or moving a row
// changes the positions of others. The row with the null name must stay last.
const KeywordEntry KeywordCatalog[] = {
    // name                rangeRule                   valueKind minimum maximum        editionMask
    {"ZARO_NODENAME",      KindDefault,                Text,     0,      64,             0x7},
    {"ZARO_OWNER",         KindDefault,                Text,     0,      64,             0x7},
    {"ZARO_PASSWORD",      KindDefault,                Text,     0,      64,             0x7},
    {"AGENTPRI",           SystemOrLevels,             Text,     0,      6,              0xf},
    {"AGENT_STACK_SZ",     KindDefault,                Integer,  8,      1000,           0xf},
    {"ASLHEAPSZ",          KindDefault,                Integer,  1,      524288,         0xf},
    {"AUTHENTICATION",     KindDefault,                Integer,  0,      2,              0x3},
    {"BACKBUFSZ",          KindDefault,                Integer,  16,     524288,         0x3},
    {"CPUSPEED",           MinusOneOrRealRange,        Real,     -1,     1,              0x3},
    {"DFTDBPATH",          KindDefault,                Text,     0,      2,              0x3},
    {"DFT_ACCOUNT_STR",    KindDefault,                Text,     0,      25,             0xc},
    {"DFT_MON_BUFPOOL",    OnOff,                      Text,     0,      3,              0x3},
    {"DFT_MON_LOCK",       OnOff,                      Text,     0,      3,              0x3},
    {"DFT_MON_SORT",       OnOff,                      Text,     0,      3,              0x3},
    {"DFT_MON_STMT",       OnOff,                      Text,     0,      3,              0x3},
    {"DFT_MON_TABLE",      OnOff,                      Text,     0,      3,              0x3},
    {"DFT_MON_UOW",        OnOff,                      Text,     0,      3,              0x3},
    {"DIAGLEVEL",          KindDefault,                Integer,  0,      4,              0xffff},
    {"DIAGPATH",           KindDefault,                Text,     0,      215,            0xffff},
    {"DIR_CACHE",          YesNo,                      Text,     0,      3,              0xffff},
    {"DIR_OBJ_NAME",       KindDefault,                Text,     0,      255,            0x5},
    {"DIR_PATH_NAME",      KindDefault,                Text,     0,      255,            0x5},
    {"DOS_RQRIOBLK",       KindDefault,                Integer,  4096,   65535,          0x30f},
    {"DRDA_HEAP_SZ",       KindDefault,                Integer,  16,     60000,          0xffff},
    {"FILESERVER",         KindDefault,                Text,     0,      48,             0x5},
    {"INDEXREC",           AccessOrRestart,            Text,     0,      7,              0x3},
    {"IPX_SOCKET",         HexWord,                    Text,     4,      4,              0x5},
    {"KEEPDARI",           YesNo,                      Text,     0,      3,              0x1},
    {"MAXAGENTS",          KindDefault,                Integer,  1,      64000,          0xf},
    {"MAXCAGENTS",         MinusOneOrOneToMaxAgents,   Integer,  -1,     64000,          0xf},
    {"MAXDARI",            MinimumToMaxAgents,         Integer,  -1,     64000,          0x1},
    {"MAXTOTFILOP",        KindDefault,                Integer,  100,    32768,          0x7},
    {"MAX_IDLEAGENTS",     MinimumToMaxAgents,         Integer,  0,      64000,          0xf},
    {"MIN_PRIV_MEM",       KindDefault,                Integer,  32,     112000,         0xf},
    {"MON_HEAP_SZ",        KindDefault,                Integer,  0,      60000,          0x3},
    {"NNAME",              KindDefault,                Text,     0,      8,              0xffff},
    {"NUMDB",              KindDefault,                Integer,  1,      60000,          0x3},
    {"OBJECTNAME",         KindDefault,                Text,     0,      48,             0x5},
    {"PRIV_MEM_THRESH",    KindDefault,                Integer,  32,     112000,         0xf},
    {"QUERY_HEAP_SZ",      KindDefault,                Integer,  2,      524288,         0x7},
    {"RESTBUFSZ",          KindDefault,                Integer,  16,     524288,         0x3},
    {"RESYNC_INTERVAL",    KindDefault,                Integer,  60,     60000,          0x7},
    {"RQRIOBLK",           KindDefault,                Integer,  4096,   65535,          0xff},
    {"SHEAPTHRES",         KindDefault,                Integer,  250,    524288,         0x3},
    {"SPM_LOG_FILE_SZ",    KindDefault,                Integer,  4,      1000,           0x7},
    {"SPM_MAX_RESYNC",     KindDefault,                Integer,  10,     256,            0x7},
    {"SPM_NAME",           KindDefault,                Text,     0,      8,              0x7},
    {"SQLSTMTSZ",          KindDefault,                Integer,  0,      32767,          0x3},
    {"SVCENAME",           KindDefault,                Text,     0,      14,             0x5},
    {"SYSADM_GROUP",       KindDefault,                Text,     0,      8,              0xffff},
    {"SYSCTRL_GROUP",      KindDefault,                Text,     0,      8,              0xffff},
    {"SYSMAINT_GROUP",     KindDefault,                Text,     0,      8,              0xffff},
    {"TM_DATABASE",        KindDefault,                Text,     0,      8,              0xffff},
    {"TPNAME",             KindDefault,                Text,     0,      64,             0x5},
    {"TP_MON_NAME",        KindDefault,                Text,     0,      19,             0xffff},
    {"UDF_MEM_SZ",         KindDefault,                Integer,  128,    60000,          0x3},
    {"QV7BQTIME",          AtLeastMinimum,             Integer,  1,      kNoUpperBound,  0xffff},
    {"QV7BQTRY",           AtLeastMinimum,             Integer,  0,      kNoUpperBound,  0xffff},
    {"QV7CHKPTR",          OnOff,                      Text,     0,      3,              0xffff},
    {"QV7DBDFT",           KindDefault,                Text,     0,      8,              0xffff},
    {"QV7IQTIME",          AtLeastMinimum,             Integer,  1,      kNoUpperBound,  0xffff},
    {"QV7LOADREC",         KindDefault,                Text,     0,      260,            0x3},
    {"QV7OPTIONS",         KindDefault,                Text,     0,      1024,           0xffff},
    {"QV7RQTIME",          AtLeastMinimum,             Integer,  1,      kNoUpperBound,  0xffff},
    {"QV7ACCOUNT",         KindDefault,                Text,     0,      25,             0xffff},
    {"QV7COMM",            ProtocolList,               Text,     0,      1024,           0xf},
    {"QV7NBADAPTERS",      NumberList0To15,            Text,     0,      1024,           0x5},
    {"QV7NBCHECKUPTIME",   KindDefault,                Integer,  0,      720,            0x5},
    {"QV7NBINTRLISTENS",   RepeatedRange1To10,         Text,     0,      1024,           0x5},
    {"QV7NBRECVBUFFSIZE",  KindDefault,                Integer,  4096,   65536,          0x5},
    {"QV7NBRECVNCBS",      RepeatedRange1To99,         Text,     0,      1024,           0x5},
    {"QV7NBSENDNCBS",      KindDefault,                Integer,  1,      99,             0x5},
    {"QV7NBSESSIONS",      RepeatedRange5To254,        Text,     0,      1024,           0x5},
    {"QV7NBXTRANCBS",      RepeatedRange5To254,        Text,     0,      1024,           0x5},
    {"KPQSQLLIMIT",        AtLeastMinimum,             Integer,  0,      kNoUpperBound,  0x7f},
    {"KPQSQLRTYPE",        CsRrOrUr,                   Text,     0,      2,              0x7f},
    {"KPQSQLUTYPE",        ExclusiveOrShare,           Text,     0,      9,              0x7f},
    {nullptr, KindDefault, Integer, 0, 0, 0},
};

// For example, FILESERVER has the mask 0x5, which is 0x4 + 0x1: for keywordBit 0x4 the result of
// the AND is 0x4 and the answer is true, for 0x2 it is 0 and the answer is false.
bool AppliesToEdition(const KeywordEntry& entry, ULONG keywordBit)
{
    // The 16-bit mask is widened to ULONG before the AND, so a keywordBit above 0x8000 matches no
    // row, not even one with 0xffff. A keywordBit of 0 matches none either, and a value with
    // several bits matches when at least one is shared.
    return (static_cast<ULONG>(entry.editionMask) & keywordBit) != 0;
}

// Passes the row's name on to IsSecretKeywordName, so that both forms answer from the same list.
// The entry must be a real keyword: the end row's null name cannot be made into a string_view.
bool IsSecretKeyword(const KeywordEntry& entry)
{
    return IsSecretKeywordName(entry.name);
}

// A keyword becomes secret by having its name in kSecretKeywords; adding its row to KeywordCatalog
// is not enough. A name that is in no catalogue row is simply not secret.
bool IsSecretKeywordName(std::string_view name)
{
    // string_view compares the characters and the whole length, not the pointers, so a name from
    // another buffer matches too. Case counts: ZARO_PASSWORD is found, zaro_password is not.
    return std::find(std::begin(kSecretKeywords), std::end(kSecretKeywords), name) != std::end(kSecretKeywords);
}
