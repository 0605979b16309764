// The speed/feed lookup (GetSFData_All) and its front ends: GetSFData, the operation-specific
// mappings and the knurling derivation.
#include "server/FeedSpeedClass.h"

#include "server/Diagnostics.h"
#include "server/ServerInternal.h"

#include "library/db/LibraryQueries.h"
#include "platform/VbNumbers.h"

namespace zb {

namespace {

// Operations whose tables have no row parameter: row 1 is used.
bool WithoutParameters(int op) {
    // For these operation numbers GetSFData_All takes row 1 and never converts RowParm, so a
    // missing, null or non-numeric RowParm cannot fail the lookup for them.
    switch (op) {
    case 5:
    case 12:
    case 13:
    case 19:
    case 21:
    case 23:
    case 27:
    case 28:
    case 30:
    case 39:
        return true;
    default:
        return false;
    }
}

// Index 0 is the header row or column, so the accepted range is 0 through each limit inclusive;
// anything outside raises ErrSubscriptOutOfRange in the calling step instead of reading outside
// Cell.
float CellAt(const SpeedFeedTable& table, int i, int j) {
    if (i < 0 || i > kMaxTableRows || j < 0 || j > kMaxTableCols) throw RuntimeError(ErrSubscriptOutOfRange);
    return table.Cell[i][j];
}

// The first row (or column header) whose header is at least the parameter; the last one when
// the parameter is above every header; the walk stops at a header of 0.
int ChooseIndex(const SpeedFeedTable& table, int count, bool rows, const Variant& parameter) {
    // Stays 0 when count is 0 or the first header is 0; a row index of 0 then reads the header
    // row, and for operations 9 and 10 a column index of 0 makes 2*p-1 negative so CellAt fails.
    int chosen = 0;
    std::optional<double> wanted;
    for (int i = 1; i <= count; ++i) {
        float header = rows ? CellAt(table, i, 0) : CellAt(table, 0, i);
        if (header == 0) break;
        chosen = i;
        // The parameter is converted only once a nonzero header exists, so a table without headers
        // never raises the conversion error. Example: headers 0.5, 1.0, 2.0 and parameter 0.8 give
        // 2; parameter 3.0 walks to the end and gives 3.
        if (!wanted) wanted = CompareNumber(parameter);
        if (*wanted <= static_cast<double>(header)) break;
    }
    return chosen;
}

// Used only in the no-table message and the trace; the tool is passed through SqlQuote, the keys
// appear as their display text.
std::string SFKeyText(const Variant& mat, const Variant& cls, const Variant& op, const std::string& tool) {
    return "[MATINDEX]=" + mat.DisplayText() + " AND [CLASSINDEX]=" + cls.DisplayText() +
           " AND [OPINDEX]=" + op.DisplayText() + " AND [TOOLNAME]='" + SqlQuote(tool) + "'";
}

// Passed as ColParm and EMillDepth by front ends with no column or depth; a depth of 0 stops the
// ratio step at its positive-depth test, and a column of 0 picks the first nonzero column header.
const Variant kZero{std::int16_t(0)};

} // namespace

void FeedSpeedClass::GetSFData_All(const Variant& MAT, const Variant& Class, const Variant& OP,
                                   const std::string& Tool, const Variant& RowParm, const Variant& ColParm,
                                   const Variant& EMillDepth, double& Data1, double* Data2, double* Data3) {
    // Data2 and Data3 may be null; they are redirected to locals so the body writes one path, and
    // all three outputs start at 0 so every early return answers zeros.
    double omitted2 = 0, omitted3 = 0;
    double& data2 = Data2 ? *Data2 : omitted2;
    double& data3 = Data3 ? *Data3 : omitted3;
    Data1 = data2 = data3 = 0;
    ClearLastError();
    Trace([&] {
        return "Sub GetSFData_All(" + MAT.DisplayText() + "," + Class.DisplayText() + "," + OP.DisplayText() +
               "," + Tool + "," + RowParm.DisplayText() + "," + ColParm.DisplayText() + "," +
               EMillDepth.DisplayText() + ",0,0,0)";
    });
    // With no data path the member returns zeros without any error set.
    if (dataPath_.empty()) return;

    // PassOver also swallows the error that Routine::Finish rethrows, so a failure never leaves
    // this member; callers such as GetS2F2 see only the outputs.
    PassOver([&] {
        Routine routine(*this, "GetSFData_All");
        bool done = false;
        routine.step([&] {
            // MAT -1 closes: the finder, the kept table and the connection are dropped and the
            // member returns zeros. MAT -2 only opens the connection if needed and returns without
            // a lookup.
            if (NumberEquals(MAT, -1)) {
                done = true;
                finder_.reset();
                lastTable_.reset();
                connection_.Close();
                return;
            }
            // A failed open leaves the connection closed, so the next lookup tries again.
            if (!connection_.IsOpen()) {
                // The finder is built over connection_ and the kept table's commit mark was read
                // from it, so neither carries over to a new connection.
                finder_.reset();
                lastTable_.reset();
                connection_ = OpenLibrary();
            }
            if (NumberEquals(MAT, -2)) done = true;
        });
        if (done || routine.left()) return routine.Finish();

        // The data-format flag and the record, read in one read transaction; the flag is read
        // again from HEADERTABLE whenever anything was committed since (SFRecordFinder). A flag
        // that cannot be read leaves it binary.
        int op = 0;
        double m = 0, c = 0, o = 0;
        CommitMark mark;
        const LastTable* last = nullptr; // the table of the last lookup, still the latest
        routine.step([&] {
            // KeyNumber fails with 13 for a name or an empty value; the step reports it and the
            // routine ends with zero outputs.
            m = KeyNumber(MAT);
            c = KeyNumber(Class);
            o = KeyNumber(OP);
            // Read before the record's read transaction, so that an unchanged mark later proves
            // the record read is still the latest.
            mark = connection_.ReadCommitMark();
            // A hit needs all four keys equal and an unchanged commit mark; the finder and
            // LoadSFData are then skipped and the flag is restored from the kept copy, since
            // another lookup may have changed it.
            if (lastTable_ && lastTable_->mat == m && lastTable_->cls == c && lastTable_->op == o &&
                lastTable_->tool == Tool && lastTable_->mark.SameAs(mark)) {
                last = lastTable_.get();
                SetDataFormatFlag(last->format);
                op = static_cast<int>(o);
                return;
            }
            // Both are created once and reused; each Find overwrites the record.
            if (!finder_) finder_ = std::make_unique<SFRecordFinder>(connection_);
            if (!record_) record_ = std::make_unique<SFRecord>();
            int format = SFFormatBinary;
            bool found = finder_->Find(m, c, o, Tool, *record_, format);
            SetDataFormatFlag(format);
            if (!found) {
                std::string message = "No S&F data for " + SFKeyText(MAT, Class, OP, Tool);
                SetLastError(kErrNoTable, message);
                ShowError(message);
                done = true;
                return;
            }
            // The operation number is the key truncated to int, e.g. OP "9" gives 9.
            op = static_cast<int>(o);
        });
        if (done || routine.left()) return routine.Finish();

        // A table read now is decoded into the kept one, which serves later lookups only once
        // it is complete.
        if (!last) {
            routine.step([&] {
                // The mark is reset first and set again only when LoadSFData completes, so a
                // partial table never matches at the cache test; it still answers this call, with
                // unloaded cells as the fresh SpeedFeedTable has them.
                if (!lastTable_) lastTable_ = std::make_unique<LastTable>();
                LastTable& kept = *lastTable_;
                kept.mark = CommitMark();
                kept.mat = m;
                kept.cls = c;
                kept.op = o;
                kept.tool = Tool;
                kept.format = DataFormatFlag();
                kept.emillRatios = record_->emillRatios;
                kept.table = SpeedFeedTable();
                if (LoadSFData(*record_, kept.table)) kept.mark = mark;
                last = &kept;
            });
        }
        if (routine.left()) return routine.Finish();
        const SpeedFeedTable& table = last->table;
        const std::string& ratios = last->emillRatios;
        int r = 0, p = 0;
        float f = 0;
        routine.step([&] { r = WithoutParameters(op) ? 1 : ChooseIndex(table, table.Rows, true, RowParm); });
        routine.step([&] {
            // Only operations 9 and 10 choose a column; header p selects cells 2p-1 and 2p, so p =
            // 2 reads columns 3 and 4 into Data1 and Data2.
            if (op == 9 || op == 10) p = ChooseIndex(table, table.Cols, false, ColParm);
        });
        routine.step([&] {
            // The group decides how many outputs are written: three for 11, 31 and 37, Data1 only
            // for 15, 20, 23, 29, 34 and 35, two otherwise; unwritten outputs keep their 0.
            switch (op) {
            case 9:
            case 10:
                Data1 = CellAt(table, r, 2 * p - 1);
                data2 = CellAt(table, r, 2 * p);
                break;
            case 11:
            case 31:
            case 37:
                Data1 = CellAt(table, r, 1);
                data2 = CellAt(table, r, 2);
                data3 = CellAt(table, r, 3);
                break;
            case 15:
            case 20:
            case 23:
            case 29:
            case 34:
            case 35:
                Data1 = CellAt(table, r, 1);
                break;
            default:
                Data1 = CellAt(table, r, 1);
                data2 = CellAt(table, r, 2);
                break;
            }
        });
        routine.step([&] {
            if (op != 9) return;
            double depth = CompareNumber(EMillDepth);
            // No ratios, or a depth of 0, negative or NaN, leaves data2 unscaled.
            if (ratios.empty() || !(depth > 0)) return;
            double diameter = CompareNumber(ColParm);
            // The pairs are read only as far as the walk goes.
            EMillRatioReader parts(ratios);
            std::string_view depthPart, ratioPart;
            float deepest = 0, deepestRatio = 0;
            bool covered = false;
            // The text is read as depth and ratio pairs, both percentages, with a 0.5 percent
            // tolerance on the depth limit. Example: diameter 0.5, pairs 25,100 and 50,80, depth
            // 0.2: the first limit is 0.1256, the second 0.25125, so data2 is multiplied by 0.8.
            while (parts.Next(depthPart)) {
                float pairDepth = TextPartValue(depthPart);
                float pairRatio = parts.Next(ratioPart) ? TextPartValue(ratioPart) : 0.0f;
                // A depth of 0 ends the list; a depth without a following ratio reads ratio 0, and
                // a ratio of 0 or less leaves data2 unscaled but still ends the walk.
                if (pairDepth == 0) break;
                if (pairDepth > deepest) {
                    deepest = pairDepth;
                    deepestRatio = pairRatio;
                }
                if (depth <= diameter * static_cast<double>(pairDepth / 100.0f) * 1.005) {
                    f = pairRatio / 100.0f;
                    if (f > 0) data2 *= f;
                    covered = true;
                    break;
                }
            }
            // Deeper than every listed pair: the ratio of the deepest pair read applies.
            if (!covered && depth > diameter * static_cast<double>(deepest / 100.0f)) {
                f = deepestRatio / 100.0f;
                if (f > 0) data2 *= f;
            }
        });
        routine.step([&] {
            // f is 0 in the trace unless a ratio was found.
            Trace([&] {
                return "Getting S&F for " + SFKeyText(MAT, Class, OP, Tool) +
                       "\r\nRowParm = " + RowParm.DisplayText() + "\r\nColParm = " + ColParm.DisplayText() +
                       "\r\nData1 = " + GeneralText(Data1) + "\r\nData2 = " + GeneralText(data2) +
                       "\r\nData3 = " + GeneralText(data3) + "\r\nEMillRatio = " + GeneralTextSingle(f);
            });
        });
        routine.Finish();
    });
}

void FeedSpeedClass::GetSFData(const Variant& MAT, const Variant& Class, const Variant& OP,
                               const std::string& Tool, const Variant& RowParm, double& SFM,
                               double& FeedIPR) {
    ClearLastError();
    double scratch = 0;
    // Column and depth are zero, and scratch takes Data3 so the three-output operations still have
    // somewhere to write.
    GetSFData_All(MAT, Class, OP, Tool, RowParm, kZero, kZero, SFM, &FeedIPR, &scratch);
}

// ---------------------------------------------------------------------------------------------
// The mapping family: the operation and the row parameter fixed or passed on, the outputs
// handed back under the operation's names.

void FeedSpeedClass::GetSFData_BSaw(const Variant& MAT, const Variant& Class, const Variant& OP,
                                    const std::string& Tool, const Variant& RowParm, double& SFM,
                                    double& FeedIPM) {
    ClearLastError();
    double d3 = 0;
    GetSFData_All(MAT, Class, OP, Tool, RowParm, kZero, kZero, SFM, &FeedIPM, &d3);
}

void FeedSpeedClass::GetSFData_CenterlessThrufeed(const Variant& MAT, const Variant& Class,
                                                  const std::string& Tool, const Variant& RowParm,
                                                  double& RemovalRate, double& StockRemoval) {
    ClearLastError();
    double d3 = 0;
    // The front ends with a fixed operation number ignore any caller OP; this one uses 38.
    GetSFData_All(MAT, Class, Variant(std::int16_t(38)), Tool, RowParm, kZero, kZero, RemovalRate,
                  &StockRemoval, &d3);
}

void FeedSpeedClass::GetSFData_CylindricalID(const Variant& MAT, const Variant& Class,
                                             const std::string& Tool, const Variant& RowParm, double& SFM,
                                             double& FeedIPR) {
    ClearLastError();
    double d3 = 0;
    GetSFData_All(MAT, Class, Variant(std::int16_t(31)), Tool, RowParm, kZero, kZero, SFM, &FeedIPR, &d3);
}

void FeedSpeedClass::GetSFData_CylindricalOD(const Variant& MAT, const Variant& Class,
                                             const std::string& Tool, const Variant& RowParm, double& SFM,
                                             double& FeedIPR) {
    ClearLastError();
    double d2 = 0;
    // Same operation as CylindricalID, but FeedIPR takes column 3 of the three-output group and
    // column 2 is discarded.
    GetSFData_All(MAT, Class, Variant(std::int16_t(31)), Tool, RowParm, kZero, kZero, SFM, &d2, &FeedIPR);
}

void FeedSpeedClass::GetSFData_Drill(const Variant& MAT, const Variant& Class, const Variant& OP,
                                     const std::string& Tool, const Variant& RowParm, double& SFM,
                                     double& FeedIPR, double& PeckDiameters) {
    ClearLastError();
    GetSFData_All(MAT, Class, OP, Tool, RowParm, kZero, kZero, SFM, &FeedIPR, &PeckDiameters);
}

void FeedSpeedClass::GetSFData_EMill(const Variant& MAT, const Variant& Class, const Variant& OP,
                                     const std::string& Tool, const Variant& RowParm, const Variant& ColParm,
                                     const Variant& AxialDepth, double& SFM, double& FeedIPT) {
    ClearLastError();
    double d3 = 0;
    // The only front end passing a depth, so through it operation 9 can scale FeedIPT by the depth
    // ratios.
    GetSFData_All(MAT, Class, OP, Tool, RowParm, ColParm, AxialDepth, SFM, &FeedIPT, &d3);
}

void FeedSpeedClass::GetSFData_Hone(const Variant& MAT, const Variant& Class, const Variant& OP,
                                    const std::string& Tool, const Variant& RowParm, double& Feed) {
    ClearLastError();
    double d2 = 0, d3 = 0;
    // Only Data1 is kept; Lapp below does exactly the same.
    GetSFData_All(MAT, Class, OP, Tool, RowParm, kZero, kZero, Feed, &d2, &d3);
}

void FeedSpeedClass::GetSFData_Lapp(const Variant& MAT, const Variant& Class, const Variant& OP,
                                    const std::string& Tool, const Variant& RowParm, double& Feed) {
    ClearLastError();
    double d2 = 0, d3 = 0;
    GetSFData_All(MAT, Class, OP, Tool, RowParm, kZero, kZero, Feed, &d2, &d3);
}

void FeedSpeedClass::GetSFData_RSGrind(const Variant& MAT, const Variant& Class, const std::string& Tool,
                                       const Variant& RowParm, double& SFM, double& RoughFeed,
                                       double& FinishFeed) {
    ClearLastError();
    GetSFData_All(MAT, Class, Variant(std::int16_t(37)), Tool, RowParm, kZero, kZero, SFM, &RoughFeed,
                  &FinishFeed);
}

void FeedSpeedClass::GetSFData_SPThread(const Variant& MAT, const Variant& Class, const std::string& Tool,
                                        const Variant& Pitch, double& SFM, double& Passes) {
    ClearLastError();
    double d3 = 0;
    // The pitch serves as the row parameter of operation 4.
    GetSFData_All(MAT, Class, Variant(std::int16_t(4)), Tool, Pitch, kZero, kZero, SFM, &Passes, &d3);
}

void FeedSpeedClass::GetSFData_Surface(const Variant& MAT, const Variant& Class, const std::string& Tool,
                                       const Variant& PlungeDepth, double& TraverseIPM) {
    ClearLastError();
    double d2 = 0, d3 = 0;
    // Operation 29 is in the Data1-only group, so d2 and d3 stay 0.
    GetSFData_All(MAT, Class, Variant(std::int16_t(29)), Tool, PlungeDepth, kZero, kZero, TraverseIPM, &d2,
                  &d3);
}

// ---------------------------------------------------------------------------------------------
// Knurling: no table of its own; derived from the form-and-groove table relative to the
// template material.

void FeedSpeedClass::GetS2F2(const Variant& classIndex, const Variant& operation, const std::string& tool,
                             const Variant& rowParm, const Variant& colParm, double speed, double feed,
                             float& speedFactor, float& feedFactor) {
    // A failed step ends the routine, so later steps do not run and both factors keep whatever the
    // caller held.
    Routine routine(*this, "GetS2F2");
    std::int16_t templateIndex = 0;
    double templateSpeed = 0, templateFeed = 0, scratch = 0;
    // The template material's index feeds the lookup that gives the reference speed and feed.
    routine.step([&] { templateIndex = GetMaterialIndex("1212", 1); });
    routine.step([&] {
        GetSFData_All(Variant(templateIndex), classIndex, operation, tool, rowParm, colParm, kZero,
                      templateSpeed, &templateFeed, &scratch);
    });
    routine.step([&] {
        // Each factor is this material's value over the template's, 1 when either is 0. Example:
        // speed 200 over template 160 gives 1.25.
        speedFactor = (speed == 0 || templateSpeed == 0) ? 1.0f : static_cast<float>(speed / templateSpeed);
        feedFactor = (feed == 0 || templateFeed == 0) ? 1.0f : static_cast<float>(feed / templateFeed);
    });
    routine.Finish();
}

void FeedSpeedClass::GetSFData_Knurl(const Variant& MAT, const Variant& Class, const std::string& Tool,
                                     const Variant& WidthOfRoll, const Variant& KnurlType, double& SFM,
                                     double& FeedIPR) {
    ClearLastError();
    PassOver([&] {
        Routine routine(*this, "GetSFData_Knurl");
        float s = 0, f = 0;
        const Variant formAndGroove{std::int16_t(2)};
        // The lookup runs inside PassOver, so its failure leaves SFM and FeedIPR at 0; the factors
        // then come out 1, and type 1 answers 170 and 0.013 unscaled.
        routine.step([&] { GetSFData(MAT, Class, formAndGroove, Tool, WidthOfRoll, SFM, FeedIPR); });
        routine.step([&] { GetS2F2(Class, formAndGroove, Tool, WidthOfRoll, kZero, SFM, FeedIPR, s, f); });
        routine.step([&] {
            // A null KnurlType fails here with 94, ending the routine and leaving the looked-up
            // values. Type 1 uses 170 and 0.013; every other type uses 160 and 0.004, showing an
            // error unless it is 2. Example: s 1.25, f 0.8, type 1 gives 212.5 and 0.0104.
            double type = CompareNumber(KnurlType);
            if (type == 1) {
                SFM = 170.0f * s;
                FeedIPR = 0.013 * f;
                return;
            }
            if (type != 2) ShowError("Invalid knurl type " + KnurlType.DisplayText());
            SFM = 160.0f * s;
            FeedIPR = 0.004 * f;
        });
        routine.Finish();
    });
}

} // namespace zb
