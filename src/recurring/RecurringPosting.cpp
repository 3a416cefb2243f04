#include "recurring/RecurringPosting.h"

#include "core/Tables.h"
#include "recurring/RecurringDue.h"
#include "recurring/RecurringItem.h"

namespace {

// SQLite matches table names without regard to ASCII case, and only ASCII case.
bool sameTableName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

FieldValues entryFields(const EntryValues& entry)
{
    return {
        { 0, entry.date },
        { 1, entry.category },
        { 2, entry.note },
        { 3, qint64(entry.paidOut) },
        { 4, qint64(entry.received) },
        { 5, entry.taxFlag },
    };
}

void recordProcessed(Database& db, qint64 rowId, const QDate& today)
{
    if (!updateRow(db, kRecurringTableName, rowId, { { RecurringColumn::LastProcessed, today } }))
        throw DatabaseError(QStringLiteral("定期収支の項目が見つかりません。"));
}

// Posts into the shown place through its ledger, so that the memory follows the file.
void postIntoShown(Database& db, PlaceTable& shown, qint64 rowId, const RecurringDecision& decision, const QDate& today)
{
    qint64 newId = -1;
    try {
        Transaction transaction(db);
        recordProcessed(db, rowId, today);
        // Last, so that a failure before it leaves the ledger in memory untouched.
        newId = shown.append(db, decision.entry);
        transaction.commit();
    } catch (const DatabaseError&) {
        if (newId >= 0) {
            // The ledger took a row the file did not keep; take it out again.
            try {
                shown.removeIds(db, { newId });
            } catch (const DatabaseError&) {
                const QString name = shown.name();
                try {
                    shown.open(db, name);
                } catch (const DatabaseError&) {
                    // Nothing more can be read; the main window shows the place as empty.
                }
            }
        }
        throw;
    }
}

void postIntoOther(Database& db, qint64 rowId, const RecurringDecision& decision, const QDate& today)
{
    if (isFixedTableName(decision.place))
        throw DatabaseError(QStringLiteral("「%1」は場所ではありません。").arg(decision.place));
    if (!tableExists(db, decision.place))
        throw DatabaseError(QStringLiteral("場所「%1」のテーブルがありません。").arg(decision.place));
    Transaction transaction(db);
    recordProcessed(db, rowId, today);
    insertRow(db, decision.place, entryFields(decision.entry));
    transaction.commit();
}

} // namespace

void PostRecurringEntry(Database& db, PlaceTable& shown, qint64 itemRowId, const RecurringDecision& decision, const QDate& today)
{
    if (shown.isOpen() && sameTableName(shown.name(), decision.place))
        postIntoShown(db, shown, itemRowId, decision, today);
    else
        postIntoOther(db, itemRowId, decision, today);
}

RecurringRunResult applyRecurringEntries(Database& db, PlaceTable& shown, const QDate& today)
{
    RecurringRunResult result;
    QList<TableRow> rows;
    try {
        rows = readTable(db, kRecurringTableName);
    } catch (const DatabaseError& error) {
        result.tableError = error.message();
        return result;
    }

    for (const TableRow& row : rows) {
        const StoredRecurringItem stored = readRecurringItem(row.values);
        const RecurringDecision decision = decideRecurring(stored, today);
        auto fail = [&](const QString& reason) {
            result.failures.append({ stored.item.id, recurringItemDescription(stored.item), reason });
        };
        try {
            switch (decision.action) {
            case RecurringDecision::Action::AlreadyProcessed:
            case RecurringDecision::Action::NothingDue:
                break;
            case RecurringDecision::Action::Expire:
                deleteRow(db, kRecurringTableName, row.rowId);
                ++result.expired;
                break;
            case RecurringDecision::Action::Refuse:
                fail(decision.reason);
                break;
            case RecurringDecision::Action::Post:
                PostRecurringEntry(db, shown, row.rowId, decision, today);
                ++result.posted;
                break;
            }
        } catch (const DatabaseError& error) {
            fail(error.message());
        }
    }
    return result;
}

QString recurringFailureMessage(const RecurringRunResult& result)
{
    if (result.ok())
        return QString();
    QString text;
    if (!result.tableError.isEmpty()) {
        text = QStringLiteral("定期収支を読めなかったため、記帳できませんでした。\n%1").arg(result.tableError);
        return text;
    }
    text = QStringLiteral("次の定期収支を記帳できませんでした。処理日は変えていないので、直せば次の起動時に記帳されます。\n");
    for (const RecurringFailure& failure : result.failures)
        text += QStringLiteral("\n・%1\n　%2").arg(failure.item, failure.reason);
    return text;
}
