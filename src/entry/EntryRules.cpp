#include "entry/EntryRules.h"

#include "core/SettingsStore.h"
#include "core/Tables.h"
#include "core/TextRules.h"
#include "ledger/LedgerRules.h"

#include <cmath>

namespace {

// Rounds through the plain decimal text, so that a product such as 999 × 1.05 is rounded
// as the 1048.95 the user would compute, not as its nearest binary neighbour.
double roundShownAmount(double value)
{
    const std::optional<double> shown = strictNumber(numberText(value));
    return roundHalfAwayFromZero(shown.value_or(value));
}

} // namespace

EntryFormReading readEntryForm(const EntryForm& form)
{
    const std::optional<double> paidOut = typedAmount(form.paidOut);
    if (!paidOut)
        return { std::nullopt, typedAmountRefusal(QStringLiteral("出金の金額"), form.paidOut) };
    const std::optional<double> received = typedAmount(form.received);
    if (!received)
        return { std::nullopt, typedAmountRefusal(QStringLiteral("入金の金額"), form.received) };
    EntryValues values;
    values.date = parseDateText(form.dateText);
    // A category of blanks alone names nothing the catalog could register: it is unfilled.
    values.category = trimBlanks(form.category).isEmpty() ? kUnfilled : form.category;
    values.note = form.note.isEmpty() ? kUnfilled : form.note;
    values.paidOut = *paidOut;
    values.received = *received;
    values.taxFlag = form.taxApplied ? 1 : 0;
    return { values, QString() };
}

QStringList offeredCategories(const QStringList& mainCategories, OfferTemporary offer)
{
    QStringList offered;
    for (const QString& category : mainCategories) {
        if (category != kAllCategories)
            offered << category;
    }
    if (offer == OfferTemporary::WhenNoneListed && mainCategories.size() == 1)
        offered << kTemporaryCategory;
    return offered;
}

std::optional<QString> taxedAmountText(QStringView amountText, Qt::CheckState state,
                                       const std::optional<QString>& taxSetting)
{
    if (state == Qt::PartiallyChecked)
        return std::nullopt;
    const std::optional<double> amount = typedAmount(amountText);
    if (!amount || !(*amount > 0))
        return std::nullopt;
    // The stored rate is the text the settings dialog took by the same rule.
    const std::optional<double> rate = taxSetting ? typedAmount(*taxSetting) : std::optional<double>(Settings::kDefaultTax);
    if (!rate)
        return std::nullopt;
    const double factor = *rate / 100 + 1;
    const double result = state == Qt::Checked ? *amount * factor : *amount / factor;
    if (!std::isfinite(result))
        return std::nullopt;
    // The box must stay one a save can read.
    const double rounded = roundShownAmount(result);
    if (std::fabs(rounded) > kMaxTypedAmount)
        return std::nullopt;
    return numberText(rounded);
}

bool updateEntryInTable(Database& db, const QString& table, qint64 id, const EntryValues& values)
{
    if (!values.date.isValid())
        throw DatabaseError(QStringLiteral("日付が正しくありません。"));
    if (!tableExists(db, table))
        return false;
    const QStringList columns = columnNames(db, table);
    if (columns.size() < 7)
        throw DatabaseError(QStringLiteral("テーブル「%1」は場所の形をしていません。").arg(table));

    Transaction transaction(db);
    qint64 rowId = 0;
    {
        Statement find(db, QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?1").arg(quoteIdentifier(table), quoteIdentifier(columns.at(6))));
        find.bind(1, id);
        if (!find.step())
            return false; // gone: the transaction rolls back having done nothing
        rowId = find.columnInt64(0);
    }
    const bool written = updateRow(db, table, rowId, entryFields(values));
    transaction.commit();
    return written;
}
