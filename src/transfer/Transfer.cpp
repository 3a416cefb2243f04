/*
 * Checks and writes a transfer of an amount between two places. transferRefusal returns an empty
 * string when the request can be written and a message otherwise, testing the date, then whether
 * the two places are the same, then the amount, then registration and place problems.
 * writeTransfer repeats that check and throws TransferRefused with the message. Otherwise, in one
 * transaction, it makes sure the transfer category exists, inserts a paid-out row in the source
 * and a received row in the destination, each with a note naming the other place, and after commit
 * puts the new row back into the shown place's memory. watchTransfer builds an undo capture over
 * both places' sequences and all rows of 費目.
 */
#include "transfer/Transfer.h"

#include "catalog/Catalog.h"
#include "core/Tables.h"
#include "core/TextRules.h"

#include <cmath>

namespace {

// True only when the shown table is open and its name matches by sameTableName.
bool isShown(const PlaceTable& shown, const QString& place) { return shown.isOpen() && sameTableName(shown.name(), place); }

// The note is normalised with catalogName; if nothing is left, the head stands alone, otherwise
// the two are joined by one space, e.g. "→ 銀行" and 家賃 give "→ 銀行 家賃".
QString withNote(const QString& head, const QString& note)
{
    const QString typed = catalogName(note);
    return typed.isEmpty() ? head : head + u' ' + typed;
}

// Checks in order: no place chosen, place not registered, then placeProblem; role names the side
// in the message.
QString placeRefusal(Database& db, const PlaceTable& shown, bool registered, const QString& place, const QString& role)
{
    if (place.isEmpty())
        return QStringLiteral("%1の場所を選んでください。").arg(role);
    if (!registered)
        return QStringLiteral("%1の場所「%2」は登録されていません。場所を選び直してください。").arg(role, place);
    return placeProblem(db, shown, place);
}

} // namespace

QString transferSourceNote(const QString& destination, const QString& note)
{
    return withNote(QStringLiteral("→ ") + destination, note);
}

QString transferDestinationNote(const QString& source, const QString& note)
{
    return withNote(QStringLiteral("← ") + source, note);
}

QString transferRefusal(Database& db, const PlaceTable& shown, const TransferRequest& request)
{
    if (!request.date.isValid())
        return QStringLiteral("日付を選んでください。");
    // Names are normalised before comparing. An empty source skips the same-place check, so two
    // empty places reach placeRefusal and get the "choose" message.
    const QString from = catalogName(request.from);
    const QString to = catalogName(request.to);
    if (!from.isEmpty() && sameTableName(from, to))
        return QStringLiteral("振替元と振替先が同じ場所「%1」です。別の場所を選んでください。").arg(from);
    const QString amountText = request.amount.trimmed();
    if (amountText.isEmpty())
        return QStringLiteral("金額を入力してください。");
    const std::optional<double> amount = typedAmount(amountText);
    if (!amount)
        return typedAmountRefusal(QStringLiteral("金額"), request.amount);
    // The negated test also refuses zero, negatives and NaN.
    if (!(*amount > 0))
        return QStringLiteral("金額「%1」では振替できません。0 より大きい金額を入力してください。").arg(request.amount);
    bool fromRegistered = false, toRegistered = false;
    // A DatabaseError while reading registration becomes a message rather than an exception.
    try {
        fromRegistered = isPlaceRegistered(db, from);
        toRegistered = isPlaceRegistered(db, to);
    } catch (const DatabaseError& error) {
        return QStringLiteral("場所の一覧を読めませんでした。\n") + error.message();
    }
    // The destination is checked only if the source passes, so at most one message is returned.
    QString refusal = placeRefusal(db, shown, fromRegistered, from, QStringLiteral("振替元"));
    if (refusal.isEmpty())
        refusal = placeRefusal(db, shown, toRegistered, to, QStringLiteral("振替先"));
    return refusal;
}

UndoCapture watchTransfer(Database& db, const TransferRequest& request)
{
    UndoCapture capture(db, UndoChange::Kind::NewEntry, QStringLiteral("振替"));
    capture.watchSequence(catalogName(request.from));
    capture.watchSequence(catalogName(request.to));
    capture.watchAllRows(QStringLiteral("費目"));
    return capture;
}

TransferIds writeTransfer(Database& db, PlaceTable& shown, const TransferRequest& request)
{
    const QString refusal = transferRefusal(db, shown, request);
    if (!refusal.isEmpty())
        throw TransferRefused(refusal);
    const QString from = catalogName(request.from);
    const QString to = catalogName(request.to);
    // transferRefusal returned empty only after typedAmount read this same trimmed text, so the
    // optional holds a value here.
    const double amount = *typedAmount(request.amount.trimmed());

    EntryValues leaving;
    leaving.date = request.date;
    leaving.category = kTransferCategory;
    leaving.note = transferSourceNote(to, request.note);
    leaving.paidOut = amount;
    // The arriving row copies the date and category, then swaps the paid-out amount for a received
    // one.
    EntryValues arriving = leaving;
    arriving.note = transferDestinationNote(from, request.note);
    arriving.paidOut = 0;
    arriving.received = amount;

    TransferIds ids;
    {
        // The category add and both inserts are committed together by unit.commit().
        Transaction unit(db);
        addCategory(db, kTransferCategory);
        ids.source = insertRow(db, from, entryFields(leaving));
        ids.destination = insertRow(db, to, entryFields(arriving));
        unit.commit();
    }
    // Stored: the shown place's memory takes its new row.
    if (isShown(shown, from))
        shown.putBackRows({ storedEntryRow(leaving, ids.source) });
    // Source and destination cannot name the same place once the refusal passed, so at most one of
    // the two put-backs runs.
    if (isShown(shown, to))
        shown.putBackRows({ storedEntryRow(arriving, ids.destination) });
    return ids;
}
