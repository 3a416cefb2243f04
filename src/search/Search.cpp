/*
 * Folds texts into one comparable form and uses it to find entries across every place, reading the
 * shown table from memory and scanning each other place's stored table. makeSearchQuery folds the
 * typed text once and reads an amount from it. Each row then matches when its category or note
 * contains the folded query or when an amount equals the typed one. Matches are first kept as
 * small FoundRow records, with stored texts copied into one shared byte string. Only the newest
 * ones, up to the limit, are sorted and turned into SearchHit values.
 */
#include "search/Search.h"

#include "core/TextRules.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

QString searchFoldedText(QStringView text)
{
    // Compatibility normalization runs first: it turns the ideographic space into a space, which
    // the loop then drops, and composes half-width katakana with their voiced marks, so "ｶﾞｽ代"
    // becomes "ガス代".
    const QString compatible = text.toString().normalized(QString::NormalizationForm_KC);
    QString kept;
    kept.reserve(compatible.size());
    for (const QChar ch : compatible) {
        if (!ch.isSpace())
            kept.append(ch);
    }
    // Case folding comes last, on the already normalized text.
    return kept.toCaseFolded();
}

namespace {

bool continuation(unsigned char byte)
{
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// The fold of searchFoldedText() done on the bytes for the characters household texts are
// made of (ASCII, kana, ideographs, full-width ASCII, Japanese punctuation), none of which
// composes with a neighbour. False, with out undefined, when the text holds anything else:
// the caller then takes the full way through QString.
bool foldCommonUtf8(const unsigned char* text, int length, std::string& out)
{
    out.clear();
    int i = 0;
    while (i < length) {
        const unsigned char lead = text[i];
        if (lead < 0x80) {
            ++i;
            // ASCII space, tab, newline, vertical tab, form feed and carriage return are dropped,
            // as isSpace drops them in the full fold.
            if (lead == ' ' || (lead >= 0x09 && lead <= 0x0D))
                continue;
            out.push_back(char(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead));
            continue;
        }
        // Only complete three-byte sequences with leads 0xE3 to 0xEF take the short way. Two- and
        // four-byte characters, such as the é in "Café", and cut-off sequences return false.
        if (lead < 0xE3 || lead > 0xEF || i + 2 >= length || !continuation(text[i + 1]) || !continuation(text[i + 2]))
            return false;
        // Decodes the three bytes: four bits from the lead and six from each continuation byte.
        const unsigned codePoint = (unsigned(lead & 0x0F) << 12) | (unsigned(text[i + 1] & 0x3F) << 6) | unsigned(text[i + 2] & 0x3F);
        if (codePoint >= 0x4000 && codePoint <= 0x9FFF) {
            // CJK ideographs (and the Yijing symbols among them): nothing folds.
        } else if (codePoint == 0x3000) {
            i += 3;
            continue;
        } else if (codePoint >= 0xFF01 && codePoint <= 0xFF5E) {
            // Full-width forms map by a fixed offset: 'Ａ' (U+FF21) gives 0xFF21 − 0xFF01 + 0x21 =
            // 0x41, 'A', which is then lowercased to 'a'.
            const unsigned ascii = codePoint - 0xFF01 + 0x21;
            out.push_back(char(ascii >= 'A' && ascii <= 'Z' ? ascii + ('a' - 'A') : ascii));
            i += 3;
            continue;
        } else if (!((codePoint >= 0x3001 && codePoint <= 0x3029) || (codePoint >= 0x3030 && codePoint <= 0x3035)
                       || (codePoint >= 0x3041 && codePoint <= 0x3096) || codePoint == 0x309D || codePoint == 0x309E
                       || (codePoint >= 0x30A0 && codePoint <= 0x30FE))) {
            // Any other character, such as half-width katakana or a combining mark, is left to the
            // full fold through QString.
            return false;
        }
        // Kept characters are copied as their own three bytes.
        out.append(reinterpret_cast<const char*>(text + i), 3);
        i += 3;
    }
    return true;
}

} // namespace

void searchFoldUtf8(const char* text, int length, std::string& out)
{
    if (foldCommonUtf8(reinterpret_cast<const unsigned char*>(text), length, out))
        return;
    // The fallback rebuilds the whole text, overwriting any partial output the short way left in
    // out.
    const QByteArray folded = searchFoldedText(QString::fromUtf8(text, length)).toUtf8();
    out.assign(folded.constData(), size_t(folded.size()));
}

SearchQuery makeSearchQuery(const QString& typed)
{
    SearchQuery query;
    const QByteArray folded = searchFoldedText(typed).toUtf8();
    query.folded.assign(folded.constData(), size_t(folded.size()));
    // The amount is read from the text as typed, not the folded one, and only when something other
    // than blanks was typed.
    if (!query.folded.empty())
        query.amount = typedAmount(typed);
    return query;
}

bool searchTextMatches(const SearchQuery& query, const char* text, int length, std::string& scratch)
{
    // Empty text never matches, and neither does an empty query.
    if (query.folded.empty() || length <= 0)
        return false;
    searchFoldUtf8(text, length, scratch);
    // Both sides are folded UTF-8, so the byte search finds exactly the character runs; a UTF-8
    // match cannot start in the middle of a character.
    return std::string_view(scratch).find(query.folded) != std::string_view::npos;
}

// Amounts match only when exactly equal, so typing 58 never finds 580.
bool searchAmountMatches(const SearchQuery& query, double paidOut, double received)
{
    // An empty amount is NaN, equal to nothing.
    return query.amount && (paidOut == *query.amount || received == *query.amount);
}

namespace {

// A match kept small until it is known to be among those shown.
struct FoundRow {
    qint64 day;
    qint64 id;
    int place;
    // The row of the shown table, or -1 when the texts were copied into the text store.
    qsizetype row;
    // The offset in the shared texts string where this row's category starts, with its note right
    // after it; zero for rows of the shown table.
    size_t textOffset;
    int categoryLength;
    int noteLength;
    double paidOut;
    double received;
};

// Orders by day descending, then ID descending; for equal day and ID, the place earlier in the
// list comes first.
bool newerFirst(const FoundRow& a, const FoundRow& b)
{
    if (a.day != b.day)
        return a.day > b.day;
    if (a.id != b.id)
        return a.id > b.id;
    return a.place < b.place;
}

void searchShownTable(const PlaceTable& table, int place, const SearchQuery& query, std::vector<FoundRow>& found)
{
    std::string scratch;
    // Each category is folded once; rows then look their answer up.
    std::vector<char> categoryMatches;
    // One flag per pooled category, indexed by the row's category index.
    categoryMatches.reserve(size_t(table.categoryPool().size()));
    for (const QString& category : table.categoryPool()) {
        const QByteArray folded = searchFoldedText(category).toUtf8();
        categoryMatches.push_back(!query.folded.empty()
                                  && std::string_view(folded.constData(), size_t(folded.size())).find(query.folded)
                                      != std::string_view::npos);
    }
    for (qsizetype row = 0; row < table.count(); ++row) {
        // The amount test runs before the note, so the note is folded only when the category and
        // the amounts miss.
        bool match = categoryMatches[table.categoryIndex(row)] || searchAmountMatches(query, table.paidOut(row), table.received(row));
        if (!match) {
            const std::string_view note = table.noteUtf8(row);
            match = searchTextMatches(query, note.data(), int(note.size()), scratch);
        }
        if (match)
            found.push_back({ table.julianDay(row), table.id(row), place, row, 0, 0, 0, table.paidOut(row), table.received(row) });
    }
}

void searchStoredTable(Database& db, const QString& name, int place, const SearchQuery& query,
                       std::vector<FoundRow>& found, std::string& texts)
{
    std::string scratch;
    // Each distinct category is folded once. The last one is also kept, so consecutive rows with
    // the same category skip the map lookup.
    std::unordered_map<std::string, bool> categoryMatches;
    std::string lastCategory;
    bool lastCategoryMatches = false;
    bool haveLast = false;
    PlaceTable::scanRows(db, name, [&](const PlaceRowView& view) {
        const std::string_view category(view.category, size_t(view.categoryLength));
        if (!haveLast || category != lastCategory) {
            lastCategory.assign(category);
            auto known = categoryMatches.find(lastCategory);
            if (known == categoryMatches.end())
                known = categoryMatches.emplace(lastCategory, searchTextMatches(query, view.category, view.categoryLength, scratch)).first;
            lastCategoryMatches = known->second;
            haveLast = true;
        }
        if (lastCategoryMatches || searchAmountMatches(query, view.paidOut, view.received)
            || searchTextMatches(query, view.note, view.noteLength, scratch)) {
            // The offset is taken before appending, so it points at this row's category, with the
            // note right after it.
            found.push_back({ view.day, view.id, place, -1, texts.size(), view.categoryLength, view.noteLength, view.paidOut, view.received });
            texts.append(view.category, size_t(view.categoryLength));
            texts.append(view.note, size_t(view.noteLength));
        }
        return true;
    });
}

} // namespace

SearchResult searchPlaces(Database& db, const QStringList& places, const PlaceTable* shown,
                          const SearchQuery& query, qsizetype limit)
{
    SearchResult result;
    // An empty query returns no hits, a total of zero and no unread places.
    if (query.isEmpty())
        return result;
    std::vector<FoundRow> found;
    std::string texts;
    for (int place = 0; place < places.size(); ++place) {
        const QString& name = places.at(place);
        // The shown table is used only when it is open and named like this place; otherwise even
        // the shown place is read from the file.
        if (shown && shown->isOpen() && shown->name() == name) {
            searchShownTable(*shown, place, query, found);
            continue;
        }
        const size_t foundBefore = found.size();
        const size_t textsBefore = texts.size();
        try {
            searchStoredTable(db, name, place, query, found, texts);
        } catch (const DatabaseError&) {
            // Matches and texts added by a place that failed part-way are dropped, so a place
            // contributes all its matches or none; exceptions other than DatabaseError are not
            // caught here.
            found.resize(foundBefore);
            texts.resize(textsBefore);
            result.unreadPlaces.append(name);
        }
    }
    result.total = qsizetype(found.size());
    // A negative limit shows nothing, and a limit above the total shows every match; with 2
    // matches and a limit of 1, only the newest is kept.
    const size_t shownCount = size_t(std::clamp<qsizetype>(limit, 0, result.total));
    // Only the first shownCount entries end up ordered; the rest stay unordered and are only
    // counted.
    std::partial_sort(found.begin(), found.begin() + qsizetype(shownCount), found.end(), newerFirst);
    result.hits.reserve(shownCount);
    for (size_t i = 0; i < shownCount; ++i) {
        const FoundRow& row = found[i];
        SearchHit hit;
        hit.place = places.at(row.place);
        hit.day = row.day;
        if (row.row >= 0) {
            // Row numbers refer to shown, which is non-null here because only searchShownTable
            // records them.
            hit.category = shown->category(row.row);
            hit.note = shown->note(row.row);
        } else {
            hit.category = QString::fromUtf8(texts.data() + row.textOffset, row.categoryLength);
            hit.note = QString::fromUtf8(texts.data() + row.textOffset + size_t(row.categoryLength), row.noteLength);
        }
        hit.paidOut = row.paidOut;
        hit.received = row.received;
        hit.id = row.id;
        result.hits.push_back(std::move(hit));
    }
    return result;
}
