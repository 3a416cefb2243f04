/*
 * Builds the benchmark ledgers. It runs the schema script into a new database, registers every
 * category and every year in range, then fills each place with rows in date order. All choices
 * come from one seeded 64-bit Mersenne Twister per place, so the same arguments on the same day
 * give the same rows. fillPlace calls pickCategory, makeNote and bindAmount for each entry, and
 * each of them draws from that Rng in a fixed order, so reordering or adding a draw changes every
 * later row. ledgerDir caches the result under the temporary folder and only renames a finished
 * ".new" file to the cached name.
 */
#include "LedgerGenerator.h"

#include "catalog/Catalog.h"
#include "core/Clock.h"
#include "core/Tables.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdint>
#include <random>

#ifndef ORLABY_SCHEMA
#error "ORLABY_SCHEMA must name data/ldg.sql"
#endif

namespace {

// Raised whenever what the generator writes changes, so that cached ledgers of an older
// kind are left alone.
constexpr int kFormatVersion = 3;

// One category: weight is its share of the draws in pickCategory, and kind picks the amount band
// in wholeAmount and whether the amount goes to 入金.
struct CategoryKind {
    const char* name;
    int weight; // relative frequency
    enum { Small, Bill, Large, Income } kind;
};

// About thirty categories, the everyday ones far more often than the rest.
constexpr std::array<CategoryKind, 30> kCategories { {
    { "食費", 260, CategoryKind::Small },       { "外食", 90, CategoryKind::Small },
    { "日用品", 110, CategoryKind::Small },     { "交通費", 80, CategoryKind::Small },
    { "通信費", 12, CategoryKind::Bill },       { "水道光熱費", 18, CategoryKind::Bill },
    { "家賃", 6, CategoryKind::Large },         { "医療費", 20, CategoryKind::Small },
    { "衣服", 25, CategoryKind::Small },        { "趣味", 40, CategoryKind::Small },
    { "交際費", 30, CategoryKind::Small },      { "教育費", 10, CategoryKind::Bill },
    { "保険料", 6, CategoryKind::Bill },        { "税金", 5, CategoryKind::Large },
    { "給料", 6, CategoryKind::Income },        { "賞与", 1, CategoryKind::Income },
    { "雑収入", 5, CategoryKind::Income },      { "書籍", 20, CategoryKind::Small },
    { "旅行", 6, CategoryKind::Large },         { "臨時出費", 8, CategoryKind::Bill },
    { "嗜好品", 30, CategoryKind::Small },      { "美容", 12, CategoryKind::Small },
    { "ペット", 10, CategoryKind::Small },      { "子ども", 15, CategoryKind::Small },
    { "車両費", 8, CategoryKind::Bill },        { "家具・家電", 4, CategoryKind::Large },
    { "冠婚葬祭", 2, CategoryKind::Large },     { "お小遣い", 10, CategoryKind::Bill },
    { "利息", 2, CategoryKind::Income },        { "ポイント還元", 8, CategoryKind::Income },
} };

constexpr const char* kPlaces[] = { "現金", "普通預金", "クレジットカード", "電子マネー", "定期預金",
                                    "財布（夫）", "財布（妻）", "証券口座", "貯金箱", "ポイント" };

constexpr const char* kShops[] = { "スーパー", "コンビニ", "ドラッグストア", "八百屋", "魚屋", "パン屋",
                                   "駅前の本屋", "ホームセンター", "百円ショップ", "商店街", "通販", "市場" };
constexpr const char* kItems[] = { "牛乳", "卵", "食パン", "お米５ｋｇ", "野菜", "鶏むね肉", "豆腐", "納豆",
                                   "トイレットペーパー", "洗剤", "電池", "文房具", "雑誌", "コーヒー豆",
                                   "定期券", "ガソリン", "薬", "Ｔシャツ", "靴下", "お弁当", "お菓子", "果物" };
constexpr const char* kRemarks[] = { "特売", "ポイント使用", "まとめ買い", "半額", "家族の分も", "立て替え",
                                     "返品あり", "月末払い", "クーポン利用", "お釣り確認済み" };
constexpr const char* kLongRemark =
    "年末の大掃除に合わせて、台所と風呂場の洗剤、スポンジ、ゴミ袋をまとめて購入。来月分も含むので家計簿上は今月に計上しておく";

// Each place gets its own Rng, and the sequence of draws made from it fixes every row written for
// that place.
class Rng {
public:
    explicit Rng(std::uint64_t seed)
        : m_engine(seed)
    {
    }
    // 0 .. n-1; the same on every standard library, unlike the distributions.
    std::uint64_t below(std::uint64_t n) { return m_engine() % n; }
    // True for n of the 1000 equally likely values, so perMille(20) holds about 2 % of the time.
    bool perMille(int n) { return below(1000) < std::uint64_t(n); }

private:
    std::mt19937_64 m_engine;
};

int pickCategory(Rng& rng)
{
    // The weights add up to 859, computed once on the first call.
    static const int total = [] {
        int sum = 0;
        for (const CategoryKind& c : kCategories)
            sum += c.weight;
        return sum;
    }();
    // at lands in [0, 859); the loop subtracts weights until one exceeds what is left. For
    // example, at = 300 is 40 after 食費's 260, and 40 < 90 picks index 1, 外食.
    int at = int(rng.below(std::uint64_t(total)));
    for (int i = 0; i < int(kCategories.size()); ++i) {
        if (at < kCategories[size_t(i)].weight)
            return i;
        at -= kCategories[size_t(i)].weight;
    }
    return 0;
}

template <size_t N>
QString pickFrom(Rng& rng, const char* const (&pool)[N])
{
    return QString::fromUtf8(pool[rng.below(N)]);
}

// Empty, short, a few words, or now and then long; some carry a comma or a quote that an
// export has to escape.
QString makeNote(Rng& rng)
{
    // Out of 100: 10 give an empty note, 35 one item, 30 shop and item, 15 the longer form with a
    // remark, 6 a comma and double quotes, and 4 the long remark.
    const auto shape = rng.below(100);
    if (shape < 10)
        return QString();
    if (shape < 45)
        return pickFrom(rng, kItems);
    if (shape < 75)
        return pickFrom(rng, kShops) + QStringLiteral("で") + pickFrom(rng, kItems);
    if (shape < 90)
        return pickFrom(rng, kShops) + QStringLiteral("：") + pickFrom(rng, kItems) + QStringLiteral("と")
            + pickFrom(rng, kItems) + QStringLiteral("（") + pickFrom(rng, kRemarks) + QStringLiteral("）");
    if (shape < 96)
        return pickFrom(rng, kItems) + QStringLiteral(", ") + pickFrom(rng, kItems) + QStringLiteral(" \"")
            + pickFrom(rng, kRemarks) + QStringLiteral("\" ") + QString::number(rng.below(50) + 1) + QStringLiteral("個");
    return QString::fromUtf8(kLongRemark);
}

// Small is 100–2,999 for 70 %, 3,000–19,999 for 25 % and 20,000–99,999 for 5 %. Bill is multiples
// of 10 from 2,000 to 21,990, Large multiples of 100 from 50,000 to 499,900, and Income multiples
// of 10 from 1,000 to 400,990.
qint64 wholeAmount(Rng& rng, decltype(CategoryKind::kind) kind)
{
    switch (kind) {
    case CategoryKind::Small: {
        const auto band = rng.below(100);
        if (band < 70)
            return qint64(rng.below(2900) + 100);
        if (band < 95)
            return qint64(rng.below(17000) + 3000);
        return qint64(rng.below(80000) + 20000);
    }
    case CategoryKind::Bill:
        return qint64(rng.below(2000) * 10 + 2000);
    case CategoryKind::Large:
        return qint64(rng.below(4500) * 100 + 50000);
    case CategoryKind::Income:
        return qint64(rng.below(40000) * 10 + 1000);
    }
    return 0;
}

void bindAmount(Statement& insert, int index, Rng& rng, decltype(CategoryKind::kind) kind)
{
    // Drawn before the fraction test, so every entry takes the same draws here whichever branch
    // binds.
    const qint64 whole = wholeAmount(rng, kind);
    if (rng.below(1000) < 30) {
        // A fraction: mostly yen and sen, sometimes a bare half or quarter.
        if (rng.below(5) == 0) {
            static constexpr double small[] = { 0.5, 0.25, 1.5, 0.75, 2.5 };
            // This branch binds the bare value and drops whole; the other adds 0.01 to 0.99 to it.
            insert.bind(index, small[rng.below(5)]);
        } else {
            insert.bind(index, double(whole) + double(rng.below(99) + 1) / 100.0);
        }
        return;
    }
    insert.bind(index, whole);
}

// The dates run from the day after the same date ten years ago up to today inclusive, which makes
// span + 1 days.
void fillPlace(Database& db, const QString& place, int entries, std::uint64_t seed)
{
    const QDate last = Clock::today();
    const QDate first = last.addYears(-10).addDays(1);
    const qint64 span = first.daysTo(last);
    QStringList categories;
    for (const CategoryKind& c : kCategories)
        categories << QString::fromUtf8(c.name);

    // ?4 is 出金 and ?5 is 入金, which is why income switches the amount to parameter 5 below.
    Statement insert(db, QStringLiteral("INSERT INTO %1 (\"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\") VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
                             .arg(quoteIdentifier(place)));
    Rng rng(seed);
    QString dateText;
    // -1 matches no day, so the first entry always formats its date.
    qint64 dateOfText = -1;
    for (int i = 0; i < entries; ++i) {
        // Ordered by date, every day as full as the others up to today's; about 2 % are
        // written in up to a month late.
        qint64 day = (span + 1) * i / entries;
        // With 7,306 entries over 3,653 days, entry i falls on day i / 2. The product is taken in
        // qint64 because 3,653 × 5,000,000 would overflow an int.
        if (rng.perMille(20))
            day = std::max<qint64>(0, day - qint64(rng.below(30) + 1));
        // The ISO text is formatted again only when the day changes, which is once per day except
        // after a late entry.
        if (day != dateOfText) {
            dateText = first.addDays(day).toString(Qt::ISODate);
            dateOfText = day;
        }
        const int category = pickCategory(rng);
        const auto kind = kCategories[size_t(category)].kind;
        const bool income = kind == CategoryKind::Income;

        // The one prepared INSERT is reused for every row, so the previous row's bindings are
        // reset first.
        insert.reset();
        insert.bind(1, dateText);
        // benchCategories and this list follow kCategories' order, so the drawn index names the
        // matching category.
        insert.bind(2, categories.at(category));
        if (rng.perMille(20))
            insert.bindNull(3);
        else
            insert.bind(3, makeNote(rng));
        // The amount on its side; the other side 0, or now and then NULL as an old file has it.
        const int spent = income ? 5 : 4;
        const int other = income ? 4 : 5;
        if (rng.perMille(2))
            insert.bindNull(spent);
        else
            bindAmount(insert, spent, rng, kind);
        if (rng.perMille(5))
            insert.bindNull(other);
        else
            insert.bind(other, qint64(0));
        if (rng.perMille(3))
            insert.bindNull(6);
        else
            insert.bind(6, qint64(rng.below(10) < 3 ? 1 : 0));
        insert.step();
    }
}

QString ledgerDir(int places, int entriesPerPlace)
{
    // The version, size and date in the name keep a ledger from an older generator or another day
    // from matching.
    const QString dir = QDir::temp().filePath(QStringLiteral("orlaby-bench-v%1-%2x%3-%4")
                                                  .arg(kFormatVersion)
                                                  .arg(places)
                                                  .arg(entriesPerPlace)
                                                  .arg(Clock::today().toString(Qt::ISODate)));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("ldg.mdb"));
    // An existing ldg.mdb is reused as is. Otherwise the data goes to a ".new" file and is renamed
    // only after generateHousehold returns, so a throw leaves nothing under the cached name.
    if (!QFile::exists(path)) {
        const QString partial = path + QStringLiteral(".new");
        generateHousehold(partial, places, entriesPerPlace);
        QFile::rename(partial, path);
    }
    return dir;
}

} // namespace

QString benchPlaceName(int index)
{
    const int named = int(std::size(kPlaces));
    // Index 10 gives 口座1 and index 11 gives 口座2.
    if (index < named)
        return QString::fromUtf8(kPlaces[index]);
    return QStringLiteral("口座%1").arg(index - named + 1);
}

const QStringList& benchCategories()
{
    // Built once, in kCategories' order.
    static const QStringList names = [] {
        QStringList list;
        for (const CategoryKind& c : kCategories)
            list << QString::fromUtf8(c.name);
        return list;
    }();
    return names;
}

void generateHousehold(const QString& path, int places, int entriesPerPlace)
{
    QFile schema(QStringLiteral(ORLABY_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("cannot read ldg.sql"));
    // Any earlier file at path is removed before createDatabaseFromScript runs.
    QFile::remove(path);
    createDatabaseFromScript(path, QString::fromUtf8(schema.readAll()));
    Database db(path);
    // A throw-away file being filled: no need to wait for the disk at every page.
    db.execute(QStringLiteral("PRAGMA synchronous = OFF"));

    // Categories, years and every place's rows are written inside one transaction and committed
    // once at the end.
    Transaction transaction(db);
    for (const QString& category : benchCategories())
        addCategory(db, category);
    const QDate last = Clock::today();
    // Covers every calendar year from the first generated date through this year: eleven years, or
    // ten when today is 31 December.
    for (int year = last.addYears(-10).addDays(1).year(); year <= last.year(); ++year)
        AddYear(db, year);
    for (int place = 0; place < places; ++place) {
        const QString name = benchPlaceName(place);
        // Place 0 is not added here; fillPlace writes into it as the schema leaves it.
        if (place > 0 && addPlace(db, name) != AddPlaceResult::Added)
            throw DatabaseError(QStringLiteral("cannot add the place %1").arg(name));
        // Each place index gets its own fixed seed, so places differ from one another but are the
        // same on every run.
        fillPlace(db, name, entriesPerPlace, 20261212u + std::uint64_t(place) * 7919u);
    }
    transaction.commit();
}

void generateLedger(const QString& path, int entries)
{
    generateHousehold(path, 1, entries);
}

QString householdLedgerDir(int places, int entriesPerPlace)
{
    return ledgerDir(places, entriesPerPlace);
}

QString largeLedgerDir(int entries)
{
    return ledgerDir(1, entries);
}
