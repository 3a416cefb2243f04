// Reading a 100,000-line bank statement into a place, the whole way the import window does
// it: detect the encoding, decode, cut into records, guess the mapping, read the rows, mark
// those the place holds, write them in one unit and keep the change for undo. Run by hand:
//   build/bench/import_bench
// The statement is realistic: a title and a header, every value quoted, grouped amounts,
// Japanese and half-width kana notes (some empty, some with a comma or a quote), a few
// fractions; once in Shift_JIS and once in UTF-8. The place is either an empty one or the
// shown place of a generated 1,000,000-entry ledger (LedgerGenerator.h), every 20th row
// of the statement already held there. Each run works on a fresh copy of the ledger; only
// the import itself is timed.

#include "LedgerGenerator.h"

#include "catalog/Catalog.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/PlaceTable.h"
#include "core/TextRules.h"
#include "import/StatementImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr int kStatementLines = 100000;

QString groupedAmount(qint64 yen)
{
    QString digits = QString::number(yen);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

// The statement's text and the entries of it that the ledger is made to hold already.
QString statementText(QList<EntryValues>* heldOut)
{
    static const char16_t* const kNotes[] = {
        u"ｾﾌﾞﾝｲﾚﾌﾞﾝ ｼﾝｼﾞﾕｸ", u"振込　ヤマダ　タロウ", u"ATM引出し", u"電気料金　東京電力", u"カード引落し（ＯＲＬ）",
        u"給与", u"ｽｰﾊﾟｰ ﾏﾙﾔ", u"水道料金, 下水道料金", u"利息", u"ネット通販 \"Orla\" ストア", u"",
    };
    std::mt19937 random(20241201);
    QString text;
    text.reserve(kStatementLines * 70);
    text += QStringLiteral("\"口座番号\",\"店番 123 普通 1234567\"\r\n\"取引日\",\"摘要\",\"お引出し\",\"お預入れ\",\"残高\"\r\n");
    QDate day = Clock::today().addDays(-kStatementLines / 30);
    qint64 balance = 1000000;
    auto quoted = [](const QString& value) {
        QString doubled = value;
        doubled.replace(u'"', QStringLiteral("\"\""));
        return u'"' + doubled + u'"';
    };
    for (int line = 0; line < kStatementLines; ++line) {
        if (random() % 30 == 0)
            day = day.addDays(1);
        const QString note = QString::fromUtf16(kNotes[random() % std::size(kNotes)]);
        const bool received = random() % 5 == 0;
        const qint64 amount = 100 + qint64(random() % 200000);
        const bool fraction = random() % 33 == 0;
        const QString amountText = fraction ? QStringLiteral("%1.5").arg(amount) : groupedAmount(amount);
        balance += received ? amount : -amount;
        text += quoted(shortDateText(day)) + u',' + quoted(note) + u',' + quoted(received ? QString() : amountText) + u','
            + quoted(received ? amountText : QString()) + u',' + quoted(groupedAmount(std::abs(balance))) + QStringLiteral("\r\n");
        if (heldOut && line % 20 == 0) {
            EntryValues held;
            held.date = day;
            held.category = QStringLiteral("未記入");
            held.note = note;
            const double value = fraction ? double(amount) + 0.5 : double(amount);
            held.paidOut = received ? std::nan("") : value;
            held.received = received ? value : std::nan("");
            heldOut->append(held);
        }
    }
    return text;
}

struct StatementFile {
    QByteArray shiftJis, utf8;
    QList<EntryValues> held;
};

const StatementFile& statement()
{
    static const StatementFile made = [] {
        StatementFile s;
        const QString text = statementText(&s.held);
        s.utf8 = text.toUtf8();
        s.shiftJis = QStringEncoder("windows-31j").encode(text);
        return s;
    }();
    return made;
}

// args: 0 = Shift_JIS, 1 = UTF-8; 0 = into an empty place, 1 = into the shown place of a
// 1,000,000-entry ledger.
void BM_ImportStatement(benchmark::State& state)
{
    const StatementFile& file = statement();
    const QByteArray& bytes = state.range(0) == 0 ? file.shiftJis : file.utf8;
    const bool intoLarge = state.range(1) == 1;
    const QString source = QDir(intoLarge ? largeLedgerDir(1000000) : largeLedgerDir(32767)).filePath(QStringLiteral("ldg.mdb"));
    const QString target = intoLarge ? benchPlaceName(0) : QStringLiteral("銀行");
    qsizetype duplicates = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("ldg.mdb"));
        if (!QFile::copy(source, path)) {
            state.SkipWithError("the ledger could not be copied");
            return;
        }
        Database db(path);
        if (!intoLarge)
            addPlace(db, target);
        PlaceTable shown;
        shown.open(db, benchPlaceName(0));
        if (intoLarge) {
            // A twentieth of the statement is in the ledger already.
            Transaction unit(db);
            for (const EntryValues& held : file.held)
                shown.append(db, held);
            unit.commit();
        }

        QElapsedTimer timer;
        timer.start();
        const StatementEncoding encoding = detectEncoding(bytes);
        const QList<CsvRecord> records = parseCsv(decodeStatement(bytes, encoding));
        const ColumnMapping mapping = guessMapping(records);
        StatementReading reading = readStatementRows(records, mapping, QStringLiteral("未記入"));
        markDuplicates(reading.rows, heldEntries(db, shown, target, reading.rows));
        std::vector<StatementRow> chosen;
        chosen.reserve(reading.rows.size());
        for (const StatementRow& row : reading.rows) {
            if (!row.duplicate)
                chosen.push_back(row);
        }
        UndoCapture capture = watchStatementImport(db, target, qsizetype(chosen.size()));
        capture.rowsAdded(target, writeStatementRows(db, shown, target, chosen).ids);
        std::optional<UndoChange> change = capture.finish();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);

        benchmark::DoNotOptimize(change);
        if (!reading.problems.isEmpty() || int(reading.rows.size()) != kStatementLines) {
            state.SkipWithError("the statement did not read whole");
            return;
        }
        duplicates = qsizetype(reading.rows.size() - chosen.size());
        if (duplicates != (intoLarge ? file.held.size() : 0)) {
            state.SkipWithError("the rows held already were not all found");
            return;
        }
    }
    state.counters["duplicates"] = double(duplicates);
    state.SetItemsProcessed(state.iterations() * kStatementLines);
}

} // namespace

BENCHMARK(BM_ImportStatement)->ArgsProduct({ { 0, 1 }, { 0, 1 } })->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
