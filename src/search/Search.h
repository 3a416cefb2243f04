#pragma once
// Finding entries in every place: by a piece of the category or the note, compared with
// blanks, letter case and full-width/half-width forms left out, or by an amount equal to
// the one typed.

#include "core/Database.h"
#include "core/PlaceTable.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <string>
#include <vector>

// The form in which texts are compared: compatibility forms folded (full-width letters,
// digits and signs to their ASCII forms, half-width katakana to full-width, the ideographic
// space to a space), then every blank removed, then Latin letters case-folded.
QString searchFoldedText(QStringView text);

// The same fold over UTF-8 bytes, written to out (replacing what it held).
void searchFoldUtf8(const char* text, int length, std::string& out);

// What the user typed, read once for a whole search.
struct SearchQuery {
    // The folded text, as UTF-8; empty when the typed text holds nothing but blanks.
    std::string folded;
    // The amount, when the text reads as one (the amount boxes' rule).
    std::optional<double> amount;
    bool isEmpty() const { return folded.empty(); }
};
SearchQuery makeSearchQuery(const QString& typed);

// Whether one entry's texts or amounts match. scratch is working space the caller keeps
// across rows.
bool searchTextMatches(const SearchQuery& query, const char* text, int length, std::string& scratch);
bool searchAmountMatches(const SearchQuery& query, double paidOut, double received);

struct SearchHit {
    QString place;
    qint64 day = PlaceTable::kNoDay; // Julian day
    QString category;
    QString note;
    double paidOut = 0; // NaN when empty
    double received = 0;
    qint64 id = 0;
};

struct SearchResult {
    // Newest first: date descending, then ID descending (entries without a date last);
    // at most the limit asked for.
    std::vector<SearchHit> hits;
    // Every match found, shown or not.
    qsizetype total = 0;
    // Places whose table could not be read; their entries are missing from the result.
    QStringList unreadPlaces;
};

// Searches the places in the given order. A place named like the shown table (open) is read
// from that table in memory; the others from the file. Never throws for a place that
// cannot be read: it is listed in unreadPlaces.
SearchResult searchPlaces(Database& db, const QStringList& places, const PlaceTable* shown,
                          const SearchQuery& query, qsizetype limit);
