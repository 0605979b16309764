#include "library/db/LibraryQueries.h"

#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <algorithm>

namespace zb {

namespace {

// NAME1 .. NAME4; column 0 means NAME1 as the lookups take it.
std::string NameColumn(int nameColumn) {
    if (nameColumn == 0) nameColumn = 1;
    if (nameColumn < 1 || nameColumn > 4)
        throw RuntimeError(ErrInvalidCall,
                           "Name column " + std::to_string(nameColumn) + " does not exist (1 to 4).");
    return QuoteIdentifier("NAME" + std::to_string(nameColumn));
}

constexpr const char* kDataFormatSql = "SELECT DATAFORMAT FROM HEADERTABLE ORDER BY rowid LIMIT 1";
constexpr const char* kRecordByToolSql =
    "SELECT TOOLNAME, ROWDATA, COLDATA, SFDATA, EMILLRATIOS, rowid FROM SFTABLE "
    "WHERE MATINDEX=? AND CLASSINDEX=? AND OPINDEX=? AND TOOLNAME=? ORDER BY rowid LIMIT 1";
constexpr const char* kRecordFirstToolSql =
    "SELECT TOOLNAME, ROWDATA, COLDATA, SFDATA, EMILLRATIOS, rowid FROM SFTABLE "
    "WHERE MATINDEX=? AND CLASSINDEX=? AND OPINDEX=? ORDER BY TOOLNAME, rowid LIMIT 1";

int DataFormatOf(const Variant& value) {
    return static_cast<int>(ToInt16(RoundHalfEven(FieldNumber(value))));
}

} // namespace

std::optional<int> ReadDataFormat(Connection& connection) {
    Statement st = connection.Query(kDataFormatSql);
    if (!st.Next()) return std::nullopt;
    return DataFormatOf(st.Column(0));
}

std::optional<SFRecord> FindSFRecord(Connection& connection, double matIndex, double classIndex,
                                     double opIndex, std::string_view toolName) {
    Statement st = toolName.empty()
                       ? connection.Query(kRecordFirstToolSql, {matIndex, classIndex, opIndex})
                       : connection.Query(kRecordByToolSql, {matIndex, classIndex, opIndex, std::string(toolName)});
    if (!st.Next()) return std::nullopt;
    SFRecord record;
    record.toolName = st.ColumnText(0);
    record.texts.rowData = st.ColumnText(1);
    record.texts.colData = st.ColumnText(2);
    record.texts.sfData = st.ColumnText(3);
    record.emillRatios = st.ColumnText(4);
    record.rowId = st.ColumnInt64(5);
    return record;
}

SFRecordFinder::SFRecordFinder(Connection& connection) : connection_(connection) {}

bool SFRecordFinder::Find(double matIndex, double classIndex, double opIndex, std::string_view toolName,
                          SFRecord& record, int& dataFormat) {
    // Each statement is prepared when first needed and kept.
    PreparedStatement& st = toolName.empty() ? firstTool_ : byTool_;
    if (!st.IsPrepared()) st = PreparedStatement(connection_, toolName.empty() ? kRecordFirstToolSql : kRecordByToolSql);
    st.Bind(1, matIndex);
    st.Bind(2, classIndex);
    st.Bind(3, opIndex);
    if (!toolName.empty()) st.Bind(4, toolName);
    struct Reset {
        PreparedStatement& st;
        ~Reset() { st.Reset(); }
    } reset{st};
    if (!st.Step()) return false;
    // The record's read transaction is open: the flag read now is of the same committed state.
    std::uint32_t version = connection_.DataVersion();
    if (!formatKnown_ || version != formatVersion_) {
        format_ = SFFormatBinary;
        try {
            // Prepared on first need: a library without HEADERTABLE reads binary.
            if (!formatQuery_.IsPrepared()) formatQuery_ = PreparedStatement(connection_, kDataFormatSql);
            if (formatQuery_.Step())
                format_ = formatQuery_.ColumnIsNull(0) ? 0 : DataFormatOf(Variant(std::string(formatQuery_.ColumnView(0))));
            formatQuery_.Reset();
        } catch (...) {
            formatQuery_.Reset();
        }
        formatKnown_ = true;
        formatVersion_ = version;
    }
    dataFormat = format_;
    record.toolName.assign(st.ColumnView(0));
    record.texts.rowData.assign(st.ColumnView(1));
    record.texts.colData.assign(st.ColumnView(2));
    record.texts.sfData.assign(st.ColumnView(3));
    record.emillRatios.assign(st.ColumnView(4));
    return true;
}

std::vector<std::string> MaterialNameList(Connection& connection, int nameColumn, bool hideTemplate) {
    std::string column = NameColumn(nameColumn);
    std::vector<std::string> names;
    Statement st =
        hideTemplate ? connection.Query("SELECT " + column + " FROM MATTABLE WHERE NAME1<>? ORDER BY " +
                                            column + ", rowid",
                                        {std::string(kTemplateMaterial)})
                     : connection.Query("SELECT " + column + " FROM MATTABLE ORDER BY " + column + ", rowid");
    while (st.Next())
        names.push_back(st.ColumnText(0));
    return names;
}

std::optional<int> FindMaterialIndex(Connection& connection, std::string_view name, int nameColumn) {
    Statement st = connection.Query("SELECT MATINDEX FROM MATTABLE WHERE " + NameColumn(nameColumn) +
                                        "=? ORDER BY rowid",
                                    {std::string(name)});
    if (!st.Next()) return std::nullopt;
    return st.ColumnWhole(0);
}

int MaterialIndexOf(Connection& connection, std::string_view name, int nameColumn) {
    return FindMaterialIndex(connection, name, nameColumn).value_or(0);
}

std::vector<std::string> ClassNameList(Connection& connection) {
    std::vector<std::string> names;
    Statement st = connection.Query("SELECT CLASSNAME FROM CLASSTABLE ORDER BY CLASSNAME, rowid");
    while (st.Next())
        names.push_back(st.ColumnText(0));
    return names;
}

int ClassIndexOf(Connection& connection, std::string_view className) {
    Statement st = connection.Query("SELECT CLASSINDEX FROM CLASSTABLE WHERE CLASSNAME=? ORDER BY rowid",
                                    {std::string(className)});
    if (!st.Next()) return 0;
    return st.ColumnWhole(0);
}

std::vector<ToolRow> ToolRows(Connection& connection, int matIndex, int classIndex) {
    std::vector<ToolRow> rows;
    Statement st = connection.Query("SELECT OPINDEX, TOOLNAME FROM SFTABLE WHERE MATINDEX=? AND CLASSINDEX=? "
                                    "ORDER BY OPINDEX, TOOLNAME, rowid",
                                    {matIndex, classIndex});
    while (st.Next()) {
        ToolRow row;
        row.opIndex = st.ColumnIsNull(0) ? 0 : st.ColumnDouble(0);
        row.toolName = st.ColumnText(1);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace zb
