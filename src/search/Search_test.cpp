/*
 * Tests the search fold, the reading of queries and the search across places. The fold is checked
 * against fixed expected strings, then the byte fold is compared with the QString fold on texts
 * that take either path. The SearchPlaces fixture builds a ledger with two places of three entries
 * each. Most of its cases run twice, with 現金 read once from memory and once from the file, and
 * expect the same hits in the same order.
 */
#include "search/Search.h"

#include "catalog/Catalog.h"
#include "core/Tables.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TestSupport;

const QString kCash = QStringLiteral("現金");
const QString kBank = QStringLiteral("銀行");

TEST(SearchFold, WidthBlanksAndCaseAreLeftOut)
{
    const struct {
        const char* typed;
        const char* folded;
    } cases[] = {
        { "ＡＢＣ", "abc" },
        { "AbC", "abc" },
        { "ｶﾀｶﾅ", "カタカナ" },
        { "ｶﾞｽ代", "ガス代" },
        { "ﾊﾟﾝ", "パン" },
        { "１２３", "123" },
        { "１，２８０円", "1,280円" },
        { "コンビニ　弁当", "コンビニ弁当" },
        { " a b\tc\n", "abc" },
        { "　", "" },
        { "食費", "食費" },
    };
    // The typed text is streamed after a failure so the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(searchFoldedText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.folded)) << c.typed;
}

// The fold done on stored bytes takes short cuts for common characters; it must give what
// the fold through QString gives for every kind of text.
TEST(SearchFold, BytesFoldAsTextDoes)
{
    // The texts cover both paths. Kana, ideographs, full-width letters and ideographic spaces are
    // handled by the byte fold itself, while two-byte letters, combining marks, circled and
    // enclosed forms, a cut-off sequence and an invalid byte are handed to the QString fold.
    const char* texts[] = {
        "", "plain ascii", "Mixed CASE\ttext", "コンビニ　弁当", "ＡＭＡＺＯＮ　プライム", "ｶﾞｽ代 ５月分", "「領収書」、済。",
        "ヴァイオリン", "か\u3099", "ゟ", "①②", "㈱テスト", "Café", "Cafe\u0301", "\u00A0nbsp", "ﾟ", "ＡｂＣ１２３！", "〜ー・",
        "\xE3\x81", "abc\xFF", "々〆〇",
    };
    std::string bytes;
    for (const char* text : texts) {
        const int length = int(strlen(text));
        searchFoldUtf8(text, length, bytes);
        // The bytes are turned back into a QString so both sides compare as text.
        EXPECT_EQ(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())), searchFoldedText(QString::fromUtf8(text, length))) << text;
    }
}

TEST(SearchQueryText, AnAmountIsReadOnlyFromAText)
{
    // Blanks alone, full-width or not, fold to nothing, and then no amount is read either.
    EXPECT_TRUE(makeSearchQuery(QStringLiteral("　 ")).isEmpty());
    EXPECT_FALSE(makeSearchQuery(QStringLiteral("　 ")).amount);
    EXPECT_EQ(makeSearchQuery(QStringLiteral("￥1,280")).amount, 1280.0);
    EXPECT_EQ(makeSearchQuery(QStringLiteral("１２８０円")).amount, 1280.0);
    EXPECT_FALSE(makeSearchQuery(QStringLiteral("ガス代")).amount);
}

struct Row {
    QString place;
    qint64 id;
};

// 現金 is searched from memory or from the file; 銀行 always from the file.
class SearchPlaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ledger.open();
        // Only 銀行 is added; the entries for 現金 rely on the fresh ledger already holding that
        // place.
        ASSERT_EQ(addPlace(*db, kBank), AddPlaceResult::Added);
        c1 = add(kCash, QDate(2026, 4, 1), "食費", "コンビニ　弁当", 580, NAN);
        c2 = add(kCash, QDate(2026, 5, 3), "光熱費", "ｶﾞｽ代 ５月分", 4200, NAN);
        c3 = add(kCash, QDate(2026, 5, 3), "雑費", "Amazon 書籍", 1280, NAN);
        b1 = add(kBank, QDate(2026, 5, 10), "給料", "5月分 給与", NAN, 250000);
        b2 = add(kBank, QDate(2026, 3, 1), "通信費", "ＡＭＡＺＯＮ　プライム", 600, NAN);
        b3 = add(kBank, QDate(2026, 5, 20), "食費", "スーパー返金", NAN, 1280);
    }

    qint64 add(const QString& place, const QDate& date, const char* category, const char* note, double paidOut, double received)
    {
        // Fields 0 to 2 are the date, category and note as given. An amount is added only when it
        // is not NaN, so a NaN argument leaves that amount empty.
        FieldValues fields { { 0, date }, { 1, QString::fromUtf8(category) }, { 2, QString::fromUtf8(note) }, { 5, 0 } };
        if (!std::isnan(paidOut))
            fields.append({ 3, paidOut });
        if (!std::isnan(received))
            fields.append({ 4, received });
        return insertRow(*db, place, fields);
    }

    std::vector<Row> found(const QString& typed, bool cashInMemory, qsizetype limit = 100, qsizetype* total = nullptr)
    {
        // The table is local, and searchPlaces reads its rows before it goes out of scope.
        PlaceTable shown;
        if (cashInMemory)
            shown.open(*db, kCash);
        const SearchResult result = searchPlaces(*db, placeNames(*db), cashInMemory ? &shown : nullptr, makeSearchQuery(typed), limit);
        // Every case here expects all places to be readable.
        EXPECT_TRUE(result.unreadPlaces.isEmpty());
        if (total)
            *total = result.total;
        std::vector<Row> rows;
        for (const SearchHit& hit : result.hits)
            rows.push_back({ hit.place, hit.id });
        return rows;
    }

    TempLedger ledger;
    std::unique_ptr<Database> db;
    qint64 c1 = 0, c2 = 0, c3 = 0, b1 = 0, b2 = 0, b3 = 0;
};

// Lets EXPECT_EQ compare vectors of Row.
bool operator==(const Row& a, const Row& b)
{
    return a.place == b.place && a.id == b.id;
}

// gtest calls PrintTo to show a Row in failure messages, as place#id.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.place.toStdString() << '#' << row.id;
}

TEST_F(SearchPlaces, FindsByTextWidthAndBlanksLeftOutAndByAmountNewestFirst)
{
    const struct {
        const char* typed;
        std::vector<Row> expected;
    } cases[] = {
        { "弁当", { { kCash, c1 } } },
        { "コンビニ弁当", { { kCash, c1 } } }, // stored with an ideographic space
        { "コンビニ 弁 当", { { kCash, c1 } } },
        { "ガス代", { { kCash, c2 } } }, // stored in half-width katakana
        { "ｶﾞｽ", { { kCash, c2 } } },
        { "amazon", { { kCash, c3 }, { kBank, b2 } } },
        { "ＡＭＡＺＯＮ", { { kCash, c3 }, { kBank, b2 } } },
        { "5月分", { { kBank, b1 }, { kCash, c2 } } },
        { "食費", { { kBank, b3 }, { kCash, c1 } } }, // by category
        { "1,280", { { kBank, b3 }, { kCash, c3 } } }, // paid out or received; same day: higher ID first
        { "￥1280", { { kBank, b3 }, { kCash, c3 } } },
        { "２５００００円", { { kBank, b1 } } },
        { "4200", { { kCash, c2 } } },
        { "58", {} }, // an amount matches whole, never a part of one
        { "見つからない", {} },
    };
    // Each case runs first with both places read from the file, then with 現金 from memory. "5月分"
    // finds the later 銀行 entry before 現金's, whose note has a full-width ５. "1,280" reads as 1280
    // and matches 銀行's received amount and 現金's paid-out amount.
    for (bool inMemory : { false, true }) {
        for (const auto& c : cases)
            EXPECT_EQ(found(QString::fromUtf8(c.typed), inMemory), c.expected) << c.typed << (inMemory ? " (memory)" : " (file)");
    }
}

TEST_F(SearchPlaces, SameDayEntriesOfOnePlaceComeHigherIdFirst)
{
    // Added after c3 on the same day, so it gets a higher ID and must come first.
    const qint64 later = add(kCash, QDate(2026, 5, 3), "雑費", "Amazon 返品", NAN, 300);
    for (bool inMemory : { false, true })
        EXPECT_EQ(found(QStringLiteral("amazon"), inMemory), (std::vector<Row> { { kCash, later }, { kCash, c3 }, { kBank, b2 } }));
}

TEST_F(SearchPlaces, ALimitKeepsTheNewestAndCountsTheRest)
{
    qsizetype total = 0;
    // Of the two amazon matches the 現金 one is newer, so it alone is kept while total still counts
    // both.
    EXPECT_EQ(found(QStringLiteral("amazon"), true, 1, &total), (std::vector<Row> { { kCash, c3 } }));
    EXPECT_EQ(total, 2);
}

TEST_F(SearchPlaces, APlaceThatCannotBeReadIsNamedAndTheOthersAreStillSearched)
{
    // Dropping the bank's table makes its scan fail, which searchPlaces must report rather than
    // throw.
    db->execute(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(kBank)));
    // No shown table is passed, so 現金 is read from the file and its texts come through the shared
    // text store.
    const SearchResult result = searchPlaces(*db, placeNames(*db), nullptr, makeSearchQuery(QStringLiteral("amazon")), 100);
    EXPECT_EQ(result.unreadPlaces, QStringList { kBank });
    ASSERT_EQ(result.hits.size(), 1u);
    EXPECT_EQ(result.hits[0].id, c3);
    EXPECT_EQ(result.hits[0].category, QStringLiteral("雑費"));
    EXPECT_EQ(result.hits[0].note, QStringLiteral("Amazon 書籍"));
    EXPECT_EQ(result.hits[0].paidOut, 1280);
    // The empty received amount comes back as NaN.
    EXPECT_TRUE(std::isnan(result.hits[0].received));
    EXPECT_EQ(result.hits[0].day, QDate(2026, 5, 3).toJulianDay());
}

} // namespace
