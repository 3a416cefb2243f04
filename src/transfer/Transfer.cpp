#include "transfer/Transfer.h"

#include "catalog/Catalog.h"
#include "core/Tables.h"
#include "core/TextRules.h"

#include <cmath>

namespace {

bool isShown(const PlaceTable& shown, const QString& place) { return shown.isOpen() && sameTableName(shown.name(), place); }

QString withNote(const QString& head, const QString& note)
{
    const QString typed = catalogName(note);
    return typed.isEmpty() ? head : head + u' ' + typed;
}

qint64 insertEntry(Database& db, const QString& place, const EntryValues& entry)
{
    return insertRow(db, place,
                     { { 0, entry.date.toString(Qt::ISODate) },
                       { 1, entry.category },
                       { 2, entry.note },
                       { 3, storedAmount(entry.paidOut) },
                       { 4, storedAmount(entry.received) },
                       { 5, entry.taxFlag } });
}

QString placeRefusal(Database& db, const PlaceTable& shown, const QStringList& registered, const QString& place, const QString& role)
{
    if (place.isEmpty())
        return QStringLiteral("%1の場所を選んでください。").arg(role);
    if (!registered.contains(place))
        return QStringLiteral("%1の場所「%2」は登録されていません。場所を選び直してください。").arg(role, place);
    if (isShown(shown, place))
        return shown.isWritable() ? QString() : placeNotWritableMessage(place);
    return placeTableProblem(db, place);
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
    if (!(*amount > 0))
        return QStringLiteral("金額「%1」では振替できません。0 より大きい金額を入力してください。").arg(request.amount);
    QStringList registered;
    try {
        for (const QString& name : placeNames(db))
            registered << catalogName(name);
    } catch (const DatabaseError& error) {
        return QStringLiteral("場所の一覧を読めませんでした。\n") + error.message();
    }
    QString refusal = placeRefusal(db, shown, registered, from, QStringLiteral("振替元"));
    if (refusal.isEmpty())
        refusal = placeRefusal(db, shown, registered, to, QStringLiteral("振替先"));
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
    const double amount = *typedAmount(request.amount.trimmed());

    EntryValues leaving;
    leaving.date = request.date;
    leaving.category = kTransferCategory;
    leaving.note = transferSourceNote(to, request.note);
    leaving.paidOut = amount;
    EntryValues arriving = leaving;
    arriving.note = transferDestinationNote(from, request.note);
    arriving.paidOut = 0;
    arriving.received = amount;

    TransferIds ids;
    qint64 shownId = -1;
    try {
        Transaction unit(db);
        addCategory(db, kTransferCategory);
        // The shown place's entry last: a failure before it leaves its memory untouched.
        const bool fromShown = isShown(shown, from);
        const bool toShown = isShown(shown, to);
        if (!fromShown)
            ids.source = insertEntry(db, from, leaving);
        if (!toShown)
            ids.destination = insertEntry(db, to, arriving);
        if (fromShown)
            ids.source = shownId = shown.append(db, leaving);
        if (toShown)
            ids.destination = shownId = shown.append(db, arriving);
        unit.commit();
    } catch (const DatabaseError&) {
        // The ledger took a row the file did not keep: take it out of memory again.
        if (shownId >= 0) {
            const QString name = shown.name();
            try {
                shown.removeIds(db, { shownId });
            } catch (const DatabaseError&) {
                try {
                    shown.open(db, name);
                } catch (const DatabaseError&) {
                    // Nothing more can be read; the main window shows the place as empty.
                }
            }
        }
        throw;
    }
    return ids;
}
