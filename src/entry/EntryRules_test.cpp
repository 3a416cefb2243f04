// The editor's plain rules: the tax in the paid-out box, what a form stores, the offered
// categories, and the write of an entry into a place that is not shown.

#include "entry/EntryRules.h"

#include "core/Tables.h"
#include "catalog/Catalog.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the tax table: the box text, the state the click leaves the box in, the stored rate
// text and the box text expected afterwards.
struct TaxCase {
    const char* name;
    const char* amount;
    Qt::CheckState state;
    std::optional<const char*> setting; // nothing: the key is absent
    std::optional<const char*> expected; // nothing: the box stays as it is
};

TEST(TaxedAmountText, AppliesAndRemovesTheTax)
{
    // An empty optional, so that a row can name a missing key apart from a key stored as empty
    // text.
    const std::optional<const char*> absent;
    const TaxCase cases[] = {
        { "default rate on", "1000", Qt::Checked, absent, "1050" },
        { "default rate off", "1050", Qt::Unchecked, absent, "1000" },
        { "999 on, from 1048.95", "999", Qt::Checked, absent, "1049" },
        { "1049 off back to 999", "1049", Qt::Unchecked, absent, "999" },
        { "1 on", "1", Qt::Checked, absent, "1" },
        { "1 off", "1", Qt::Unchecked, absent, "1" },
        { "rate 8 on", "1000", Qt::Checked, "8", "1080" },
        { "rate 8 off", "1080", Qt::Unchecked, "8", "1000" },
        { "rate with blanks", "1000", Qt::Checked, " 8 ", "1080" },
        { "rate 0 keeps the amount", "1000", Qt::Checked, "0", "1000" },
        { "fractional rate", "1000", Qt::Checked, "6.5", "1065" },
        // Halves go away from zero.
        { "half up: 10.5", "10", Qt::Checked, absent, "11" },
        { "half up: 5.5", "5", Qt::Checked, "10", "6" },
        // 8.1 ÷ 1.08 is 7.5; its binary quotient lies just below. The shown number rounds.
        { "half from a quotient", "8.1", Qt::Unchecked, "8", "8" },
        { "fraction amount", "100.5", Qt::Checked, absent, "106" },
        { "blanks around the amount", " 1000 ", Qt::Checked, absent, "1050" },
        { "the box changed by hand is divided", "2000", Qt::Unchecked, absent, "1905" },
        // Nothing to do.
        { "zero", "0", Qt::Checked, absent, {} },
        { "zero off", "0", Qt::Unchecked, absent, {} },
        { "negative", "-100", Qt::Checked, absent, {} },
        { "negative off", "-100", Qt::Unchecked, absent, {} },
        { "empty amount", "", Qt::Checked, absent, {} },
        { "text amount", "abc", Qt::Checked, absent, {} },
        // The box is read as a save reads it.
        { "amount with a unit", "12円", Qt::Checked, absent, "13" },
        { "grouped amount", "1,000", Qt::Checked, absent, "1050" },
        { "full-width amount", "１，０００", Qt::Checked, absent, "1050" },
        { "after an ideographic space", "　1000", Qt::Checked, absent, "1050" },
        { "full-width rate", "1000", Qt::Checked, "８", "1080" },
        { "unreadable amount", "12abc", Qt::Checked, absent, {} },
        { "exponent amount", "1e3", Qt::Checked, absent, {} },
        { "amount too large", "1000000000000000", Qt::Checked, absent, {} },
        { "rate not a number", "1000", Qt::Checked, "abc", {} },
        { "rate empty is 0", "1000", Qt::Checked, "", "1000" },
        { "rate only blanks is 0", "100.5", Qt::Checked, "　", "101" },
        { "rate -100 off divides by zero", "1000", Qt::Unchecked, "-100", {} },
        { "result beyond what a save reads", "999,999,999,999,999", Qt::Checked, absent, {} },
        { "the largest result a save reads", "952,380,952,380,951", Qt::Checked, absent, "999999999999999" },
        { "third state", "1000", Qt::PartiallyChecked, absent, {} },
    };
    // Every row runs in one test, so the trace names the row in any failure.
    for (const TaxCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A missing setting becomes nullopt and takes the default rate, while "" stays a stored
        // key that is read as rate 0.
        const std::optional<QString> setting = row.setting ? std::optional<QString>(QString::fromUtf8(*row.setting)) : std::nullopt;
        const std::optional<QString> result = taxedAmountText(QString::fromUtf8(row.amount), row.state, setting);
        if (row.expected) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, QString::fromUtf8(*row.expected));
        } else {
            // The message is built only when the check fails, that is when result holds a value,
            // so the dereference always has one to read.
            EXPECT_FALSE(result.has_value()) << result->toStdString();
        }
    }
}

TEST(TaxedAmountText, RoundTripsEveryWholeAmountUpToTenThousand)
{
    // On and off again gives the amount back for whole amounts at the default rate.
    for (int amount = 1; amount <= 10000; ++amount) {
        // nullopt is an absent "tax" key, so both directions use the default rate.
        const std::optional<QString> taxed = taxedAmountText(QString::number(amount), Qt::Checked, std::nullopt);
        ASSERT_TRUE(taxed.has_value());
        const std::optional<QString> back = taxedAmountText(*taxed, Qt::Unchecked, std::nullopt);
        ASSERT_TRUE(back.has_value());
        // ASSERT stops at the first amount that fails instead of reporting thousands, and the
        // message shows the taxed text it went through.
        ASSERT_EQ(*back, QString::number(amount)) << "via " << taxed->toStdString();
    }
}

TEST(ReadEntryForm, FillsEmptyBoxesAndReadsTypedAmountsOrRefuses)
{
    // expected is nullopt for a refused form, and refusal is compared by its start only.
    struct Case {
        const char* name;
        EntryForm form;
        std::optional<EntryValues> expected;
        const char* refusal; // the start of the message when refused
    };
    // A broken date still yields values with an invalid QDate, since the refusal comes only when
    // the entry is stored. A note of blanks is kept because only an empty note becomes 未記入, while
    // the category is trimmed before that test. "－３００" reads as -300, and "12,34" is refused
    // because its grouping is not in threes.
    const Case cases[] = {
        { "all empty", { "2024/5/6", "", "", "", "", false }, EntryValues { QDate(2024, 5, 6), "未記入", "未記入", 0, 0, 0 }, "" },
        { "typed", { "2024/05/06", "食費", "昼", "1200", "30", true }, EntryValues { QDate(2024, 5, 6), "食費", "昼", 1200, 30, 1 }, "" },
        { "grouped and with units", { "2024/5/6", "a", "b", "1,280", "¥12円", false }, EntryValues { QDate(2024, 5, 6), "a", "b", 1280, 12, 0 }, "" },
        { "full width after an ideographic space", { "2024/5/6", "a", "b", "　１，２８０", "－３００", false },
          EntryValues { QDate(2024, 5, 6), "a", "b", 1280, -300, 0 }, "" },
        { "fraction", { "2024/5/6", "a", "b", "12.34", "0.5", false }, EntryValues { QDate(2024, 5, 6), "a", "b", 12.34, 0.5, 0 }, "" },
        { "blank category is unfilled, blank note kept", { "2024/5/6", " 　", " ", " 1200 ", "", false }, EntryValues { QDate(2024, 5, 6), "未記入", " ", 1200, 0, 0 }, "" },
        { "padded category kept as typed", { "2024/5/6", " 食費", "", "", "", false }, EntryValues { QDate(2024, 5, 6), " 食費", "未記入", 0, 0, 0 }, "" },
        { "broken date", { "", "a", "b", "1", "2", false }, EntryValues { QDate(), "a", "b", 1, 2, 0 }, "" },
        { "paid out unreadable", { "2024/5/6", "a", "b", "12abc", "5", false }, std::nullopt, "出金の金額「12abc」を読めません。" },
        { "received unreadable", { "2024/5/6", "a", "b", "5", "abc", false }, std::nullopt, "入金の金額「abc」を読めません。" },
        { "exponent", { "2024/5/6", "a", "b", "1e309", "", false }, std::nullopt, "出金の金額「1e309」を読めません。" },
        { "too large", { "2024/5/6", "a", "b", "", "1000000000000000", false }, std::nullopt, "入金の金額「1000000000000000」は大きすぎます。" },
        { "stray grouping", { "2024/5/6", "a", "b", "12,34", "", false }, std::nullopt, "出金の金額「12,34」を読めません。" },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const EntryFormReading reading = readEntryForm(row.form);
        // Whether values are present is checked first, so the dereference of reading.values below
        // only runs for a reading that holds them.
        ASSERT_EQ(reading.values.has_value(), row.expected.has_value()) << reading.refusal.toStdString();
        const QString refusal = QString::fromUtf8(row.refusal);
        // An empty expected refusal requires an empty refusal, so a form that is read must carry
        // no message.
        EXPECT_TRUE(refusal.isEmpty() ? reading.refusal.isEmpty() : reading.refusal.startsWith(refusal)) << reading.refusal.toStdString();
        if (!row.expected)
            continue;
        const EntryValues& values = *reading.values;
        EXPECT_EQ(values.date, row.expected->date);
        EXPECT_EQ(values.category, row.expected->category);
        EXPECT_EQ(values.note, row.expected->note);
        // The amounts are compared exactly: "12.34" must parse to the very double the literal
        // 12.34 gives.
        EXPECT_EQ(values.paidOut, row.expected->paidOut);
        EXPECT_EQ(values.received, row.expected->received);
        EXPECT_EQ(values.taxFlag, row.expected->taxFlag);
    }
}

TEST(OfferedCategories, LeavesOutAllCategoriesAndOffersTemporaryOnlyWhenNoneExists)
{
    const QString all = QStringLiteral("全費目");
    EXPECT_EQ(offeredCategories({ all }, OfferTemporary::WhenNoneListed), QStringList { QStringLiteral("臨時") });
    EXPECT_EQ(offeredCategories({ all }, OfferTemporary::No), QStringList());
    // The order is kept, and "Food" and "food" both stay, as the comparison is exact.
    EXPECT_EQ(offeredCategories({ all, QStringLiteral("食費"), QStringLiteral("Food"), QStringLiteral("food") }, OfferTemporary::WhenNoneListed),
              (QStringList { QStringLiteral("食費"), QStringLiteral("Food"), QStringLiteral("food") }));
    // Only the exact text is left out.
    EXPECT_EQ(offeredCategories({ all, QStringLiteral("全費目 ") }, OfferTemporary::WhenNoneListed), QStringList { QStringLiteral("全費目 ") });
}

// Runs each test on a fresh temporary ledger. SetUp expects 現金 to exist, adds 銀行, and gives each
// place three rows with notes n0 to n2 and paid-out amounts 100, 200 and 300. The tests rely on
// those rows having IDs 1 to 3 in each place.
class UpdateEntryInTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ledger.open();
        ASSERT_EQ(addPlace(*db, QStringLiteral("銀行")), AddPlaceResult::Added);
        for (const QString& place : { QStringLiteral("現金"), QStringLiteral("銀行") }) {
            for (int i = 0; i < 3; ++i)
                insertRow(*db, place, { { 0, QStringLiteral("2024-01-0%1").arg(i + 1) }, { 1, place }, { 2, QStringLiteral("n%1").arg(i) }, { 3, 100 * (i + 1) }, { 4, 0 }, { 5, 0 } });
        }
    }

    // Searches column 6, the ID column that updateEntryInTable matches on, and returns an empty
    // list when no row has the ID.
    QVariantList row(const QString& place, qint64 id)
    {
        for (const TableRow& stored : readTable(*db, place)) {
            if (stored.values.at(6).toLongLong() == id)
                return stored.values;
        }
        return {};
    }

    TestSupport::TempLedger ledger;
    std::unique_ptr<Database> db;
    // The whole 230 and the fractional 12.5 let a test check how each amount is stored, and a tax
    // flag of 1 differs from the stored 0.
    const EntryValues values { QDate(2023, 12, 31), QStringLiteral("交通"), QStringLiteral("バス"), 230, 12.5, 1 };
};

TEST_F(UpdateEntryInTable, WritesOnlyTheEntryWithThatIdInThatPlace)
{
    // The same ID in the other place is read first, to show afterwards that only 銀行 was written.
    const QVariantList before = row(QStringLiteral("現金"), 2);
    ASSERT_TRUE(updateEntryInTable(*db, QStringLiteral("銀行"), 2, values));
    const QVariantList written = row(QStringLiteral("銀行"), 2);
    EXPECT_EQ(written.at(0).toString(), QStringLiteral("2023-12-31"));
    EXPECT_EQ(written.at(1).toString(), QStringLiteral("交通"));
    EXPECT_EQ(written.at(2).toString(), QStringLiteral("バス"));
    EXPECT_EQ(written.at(3), QVariant(qint64(230))); // a whole amount stays an integer
    EXPECT_EQ(written.at(4), QVariant(12.5));
    EXPECT_EQ(written.at(5).toInt(), 1);
    // The same ID in the other place and the neighbours are untouched.
    EXPECT_EQ(row(QStringLiteral("現金"), 2), before);
    EXPECT_EQ(row(QStringLiteral("銀行"), 1).at(2).toString(), QStringLiteral("n0"));
    EXPECT_EQ(row(QStringLiteral("銀行"), 3).at(2).toString(), QStringLiteral("n2"));
}

TEST_F(UpdateEntryInTable, ReportsAnEntryOrPlaceThatIsGone)
{
    // ID 99 was never inserted. After the place is deleted the table is gone, and both cases give
    // false rather than throwing.
    EXPECT_FALSE(updateEntryInTable(*db, QStringLiteral("銀行"), 99, values));
    ASSERT_EQ(deletePlace(*db, QStringLiteral("銀行")), 1);
    EXPECT_FALSE(updateEntryInTable(*db, QStringLiteral("銀行"), 2, values));
}

TEST_F(UpdateEntryInTable, RefusesABrokenDateAndAFailedWriteLeavesTheRow)
{
    const QVariantList before = row(QStringLiteral("銀行"), 2);
    EntryValues broken = values;
    broken.date = QDate();
    // The date is checked before the table is looked at, so the throw comes before any transaction
    // starts.
    EXPECT_THROW(updateEntryInTable(*db, QStringLiteral("銀行"), 2, broken), DatabaseError);
    // The temporary trigger aborts every update of 銀行, so the write fails inside the transaction,
    // and the unchanged row shows it was rolled back.
    db->execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON \"銀行\" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(updateEntryInTable(*db, QStringLiteral("銀行"), 2, values), DatabaseError);
    EXPECT_EQ(row(QStringLiteral("銀行"), 2), before);
}

} // namespace
