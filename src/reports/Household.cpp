#include "reports/Household.h"

#include "catalog/Catalog.h"
#include "core/PlaceTable.h"
#include "core/TextRules.h"

#include <QSet>

#include <cmath>

void PlaceBalance::add(qint64 day, double paidOut, double received, qint64 monthStart, qint64 today)
{
    if (day != PlaceTable::kNoDay && day > today)
        return;
    balance.add(received);
    balance.subtract(paidOut);
    if (day != PlaceTable::kNoDay && day >= monthStart) {
        monthIncome.add(received);
        monthExpense.add(paidOut);
    }
}

HouseholdBalances householdBalances(Database& db, const PlaceTable& shown, const QDate& today)
{
    const qint64 todayDay = today.toJulianDay();
    const qint64 monthStart = QDate(today.year(), today.month(), 1).toJulianDay();
    HouseholdBalances result;
    QSet<QString> seen;
    for (const QString& name : placeNames(db)) {
        if (seen.contains(name))
            continue;
        seen.insert(name);
        PlaceBalance place;
        place.place = name;
        if (shown.isOpen() && shown.name() == name) {
            for (qsizetype row = 0; row < shown.count(); ++row)
                place.add(shown.julianDay(row), shown.paidOut(row), shown.received(row), monthStart, todayDay);
        } else {
            try {
                PlaceTable::scanRows(db, name, [&](const PlaceRowView& row) {
                    place.add(row.day, row.paidOut, row.received, monthStart, todayDay);
                    return true;
                });
            } catch (const std::exception& error) {
                place.problem = QString::fromUtf8(error.what());
                place.balance = {};
                place.monthIncome = {};
                place.monthExpense = {};
            }
        }
        if (place.readable()) {
            result.balance.add(place.balance);
            result.monthIncome.add(place.monthIncome);
            result.monthExpense.add(place.monthExpense);
        } else {
            ++result.unreadable;
        }
        result.places << place;
    }
    return result;
}

QString groupedYenText(double amount)
{
    QString text = numberText(amount);
    if (!text.contains(QLatin1Char('E'), Qt::CaseInsensitive)) {
        const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        qsizetype end = text.indexOf(QLatin1Char('.'));
        if (end < 0)
            end = text.size();
        for (qsizetype at = end - 3; at > start; at -= 3)
            text.insert(at, QLatin1Char(','));
    }
    return text + QStringLiteral("円");
}
