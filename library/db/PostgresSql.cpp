/*
 * Rewrites statements written in the library's SQL dialect into PostgreSQL text by working on
 * tokens, so string literals, comments and quoted names are never touched by a rewrite. Tokenize
 * splits the text. For a single statement, OrderAsTheFileDoes first inserts null ordering and a
 * rowid tie-breaker into a top-level ORDER BY, then Translate walks the tokens once, renumbering
 * parameters, replacing keywords and, inside CREATE TABLE, mapping types and adding a rowid
 * column. Scripts are split at semicolons, and each statement goes through IndexNullsFirst and
 * then Translate. No step reads parameter values.
 */
#include "library/db/PostgresSql.h"

#include "platform/AsciiText.h"

#include <cctype>
#include <vector>

namespace zb::db {

namespace {

// Word covers keywords, unquoted names and numbers alike. Other is a single character no other
// kind takes, so "<>" arrives as two Other tokens and is copied back together.
enum class Kind { Word, Ident, Param, String, Comment, Space, Other };

struct Token {
    Kind kind;
    std::string text;  // Ident: the name unquoted; Param: the digits after "?"; otherwise as written
};

// Bytes at or above 0x80 count as word characters, so a UTF-8 name stays one Word instead of
// breaking into Other tokens.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// Quoted text up to the closing quote; a doubled quote stands for one.
std::size_t Quoted(std::string_view sql, std::size_t i, char quote, std::string* content) {
    // i starts on the opening quote, and the result is the index just past the closing one; for
    // example 'it''s' yields the content it's. Unterminated text runs to the end of sql.
    for (++i; i < sql.size(); ++i) {
        if (sql[i] != quote) {
            if (content) *content += sql[i];
            continue;
        }
        if (i + 1 < sql.size() && sql[i + 1] == quote) {
            if (content) *content += quote;
            ++i;
            continue;
        }
        return i + 1;
    }
    return sql.size();
}

std::vector<Token> Tokenize(std::string_view sql) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        std::size_t start = i;
        // String tokens keep their quotes and doubled quotes as written, because Translate copies
        // them unchanged.
        if (c == '\'') {
            i = Quoted(sql, i, '\'', nullptr);
            tokens.push_back({Kind::String, std::string(sql.substr(start, i - start))});
        } else if (c == '"') {
            std::string name;
            i = Quoted(sql, i, '"', &name);
            tokens.push_back({Kind::Ident, name});
        } else if (c == '[') {
            auto end = sql.find(']', i);
            if (end == std::string_view::npos) end = sql.size();
            tokens.push_back({Kind::Ident, std::string(sql.substr(i + 1, end - i - 1))});
            i = end == sql.size() ? end : end + 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // The newline is left out of the comment, so it becomes the next Space token and still
            // separates what follows.
            auto end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end;
            tokens.push_back({Kind::Comment, std::string(sql.substr(start, i - start))});
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            auto end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
            tokens.push_back({Kind::Comment, std::string(sql.substr(start, i - start))});
        } else if (c == '?') {
            ++i;
            while (i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
            tokens.push_back({Kind::Param, std::string(sql.substr(start + 1, i - start - 1))});
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
            tokens.push_back({Kind::Space, std::string(sql.substr(start, i - start))});
        } else if (IsWordChar(c)) {
            while (i < sql.size() && IsWordChar(sql[i])) ++i;
            tokens.push_back({Kind::Word, std::string(sql.substr(start, i - start))});
        } else {
            ++i;
            tokens.push_back({Kind::Other, std::string(1, c)});
        }
    }
    return tokens;
}

// The next token after i that is neither space nor comment; tokens.size() when none.
std::size_t NextSignificant(const std::vector<Token>& tokens, std::size_t i) {
    for (++i; i < tokens.size(); ++i)
        if (tokens[i].kind != Kind::Space && tokens[i].kind != Kind::Comment) return i;
    return tokens.size();
}

// Checks token 0 itself, because NextSignificant only looks past its argument; returns
// tokens.size() when every token is space or comment.
std::size_t FirstSignificant(const std::vector<Token>& tokens) {
    if (tokens.empty() || (tokens[0].kind != Kind::Space && tokens[0].kind != Kind::Comment)) return 0;
    return NextSignificant(tokens, 0);
}

// An out-of-range i gives false, so callers can pass NextSignificant's tokens.size() result
// directly.
bool IsWord(const std::vector<Token>& tokens, std::size_t i, std::string_view word) {
    return i < tokens.size() && tokens[i].kind == Kind::Word && EqualsNoCase(tokens[i].text, word);
}

// Lower-cases the name and doubles any embedded quote, so [Name1] and "NAME1" both become "name1",
// the same name PostgresName gives.
std::string QuotedName(std::string_view name) {
    std::string out = "\"";
    for (char c : LowerAscii(name)) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

struct Translation {
    std::string text;
    // Highest $n written so far; an unnumbered parameter continues from it.
    int parameterCount = 0;
    bool selectsAll = false;
    bool createsTable = false;
    // Set when a TEXT COLLATE NOCASE column was mapped to citext, so TranslateScript creates the
    // extension.
    bool usesCaseInsensitiveText = false;
};

// Appends each token's text in order and replaces only the patterns below; anything else, strings
// and comments included, passes through verbatim.
Translation Translate(const std::vector<Token>& tokens) {
    Translation out;
    const std::size_t first = FirstSignificant(tokens);
    const bool select = IsWord(tokens, first, "SELECT");
    const bool begin = IsWord(tokens, first, "BEGIN");
    out.createsTable = IsWord(tokens, first, "CREATE") && IsWord(tokens, NextSignificant(tokens, first), "TABLE");
    // A table made by a statement of its own (the global change's journal) gets the same
    // types and row id as one made by the schema script.
    const bool mapTypes = out.createsTable;
    // True from the leading SELECT until the first FROM outside parentheses; only within that span
    // does a top-level "*" set selectsAll.
    bool inSelectList = select;
    int depth = 0;
    // Set only when a ")" brings depth back to 0, so the last such offset is the close of the
    // column list, e.g. CREATE TABLE t (a int) gets the rowid column before its final ")".
    std::size_t lastParen = std::string::npos;  // where a created table's row id goes
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case Kind::Word: {
            std::size_t next = NextSignificant(tokens, i);
            // Only the kind of the next significant token is checked, so "x IS ?" becomes "x IS
            // NOT DISTINCT FROM $1" while "x IS NULL" stays as written.
            if (EqualsNoCase(t.text, "IS") && next < tokens.size() && tokens[next].kind == Kind::Param) {
                out.text += "IS NOT DISTINCT FROM";
            } else if (EqualsNoCase(t.text, "IS") && IsWord(tokens, next, "NOT") &&
                       NextSignificant(tokens, next) < tokens.size() &&
                       tokens[NextSignificant(tokens, next)].kind == Kind::Param) {
                out.text += "IS DISTINCT FROM";
                // Jumping to NOT drops it along with the space before it; the space before the
                // parameter remains.
                i = next;
            } else if (EqualsNoCase(t.text, "COLLATE") && IsWord(tokens, next, "NOCASE")) {
                // In CREATE TABLE the collation becomes "C"; elsewhere the clause and the spaces
                // before it vanish, e.g. "a = ? COLLATE NOCASE" becomes "a = $1".
                if (mapTypes) {
                    out.text += "COLLATE \"C\"";
                } else {
                    while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
                }
                i = next;
            } else if (begin && i != first && (EqualsNoCase(t.text, "IMMEDIATE") || EqualsNoCase(t.text, "DEFERRED") ||
                                               EqualsNoCase(t.text, "EXCLUSIVE"))) {
                // PostgreSQL locks rows, not the database: a plain BEGIN.
            } else if (EqualsNoCase(t.text, "IFNULL") && next < tokens.size() && tokens[next].text == "(") {
                out.text += "COALESCE";
            } else if (mapTypes && EqualsNoCase(t.text, "SINGLE")) {
                out.text += "real";
            } else if (mapTypes && EqualsNoCase(t.text, "SHORT")) {
                out.text += "smallint";
            } else if (mapTypes && EqualsNoCase(t.text, "DOUBLE") && !IsWord(tokens, next, "PRECISION")) {
                out.text += "double precision";
            } else if (mapTypes && EqualsNoCase(t.text, "MEMO")) {
                out.text += "text";
                // MEMO TEXT collapses to a single text; the tokens between the two words are
                // skipped.
                if (IsWord(tokens, next, "TEXT")) i = next;
            } else if (mapTypes && EqualsNoCase(t.text, "TEXT") && IsWord(tokens, next, "COLLATE") &&
                       IsWord(tokens, NextSignificant(tokens, next), "NOCASE")) {
                // Tested at TEXT, before the COLLATE branch can see NOCASE, so only TEXT columns
                // become citext; i moves to NOCASE, dropping the tokens in between.
                out.text += "citext COLLATE \"C\"";
                out.usesCaseInsensitiveText = true;
                i = NextSignificant(tokens, next);
            } else {
                // Depth 0 keeps a FROM inside a subquery or call in the select list from ending
                // the list early.
                if (inSelectList && depth == 0 && EqualsNoCase(t.text, "FROM")) inSelectList = false;
                out.text += t.text;
            }
            break;
        }
        case Kind::Ident: out.text += QuotedName(t.text); break;
        case Kind::Param: {
            // An unnumbered "?" takes one more than the highest so far, so "?, ?3, ?" becomes $1,
            // $3, $4. std::stoi throws std::out_of_range on digits too large for int.
            int n = t.text.empty() ? out.parameterCount + 1 : std::stoi(t.text);
            if (n > out.parameterCount) out.parameterCount = n;
            out.text += "$" + std::to_string(n);
            break;
        }
        case Kind::Other:
            if (t.text == "(") ++depth;
            if (t.text == ")") {
                --depth;
                if (depth == 0) lastParen = out.text.size();
            }
            // COUNT(*) sits at depth 1, so it does not set selectsAll.
            if (t.text == "*" && inSelectList && depth == 0) out.selectsAll = true;
            out.text += t.text;
            break;
        default: out.text += t.text; break;
        }
    }
    // A CREATE TABLE without parentheses gets no rowid column.
    if (mapTypes && lastParen != std::string::npos)
        out.text.insert(lastParen, ",\n    rowid bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY\n");
    return out;
}

// A top-level ORDER BY sorted as the file sorts: nulls before every value (PostgreSQL puts them
// last), and in a SELECT of one table the row id as the last key, so rows that compare equal
// come in the order they were added (not for DISTINCT, GROUP BY, joins or unions).
void OrderAsTheFileDoes(std::vector<Token>& tokens) {
    // Works on tokens, so the words it inserts still pass through Translate afterwards.
    const std::size_t first = FirstSignificant(tokens);
    if (!IsWord(tokens, first, "SELECT")) return;
    const std::size_t none = tokens.size();
    int depth = 0;
    std::size_t orderAt = none, orderEnd = none;
    bool inFrom = false, oneTable = true, byRowId = false;
    // The first pass looks at top level only: it finds the last ORDER BY, where LIMIT or OFFSET
    // ends it, and whether the query reads one table.
    for (std::size_t i = first; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Kind::Other && t.text == "(") ++depth;
        if (t.kind == Kind::Other && t.text == ")") --depth;
        if (depth != 0) continue;
        if (t.kind == Kind::Word) {
            // Any of these words at top level, even after ORDER BY, rules out the rowid
            // tie-breaker.
            for (const char* w : {"DISTINCT", "GROUP", "UNION", "JOIN", "INTERSECT", "EXCEPT"})
                if (EqualsNoCase(t.text, w)) oneTable = false;
            // A rowid word after ORDER BY means the caller already orders by it, so none is
            // appended.
            if (EqualsNoCase(t.text, "rowid") && orderAt != none) byRowId = true;
            // The FROM list runs until WHERE or ORDER BY, and a comma inside it means a second
            // table.
            if (EqualsNoCase(t.text, "FROM")) inFrom = true;
            if (EqualsNoCase(t.text, "WHERE")) inFrom = false;
            if (EqualsNoCase(t.text, "ORDER") && IsWord(tokens, NextSignificant(tokens, i), "BY")) {
                orderAt = i;
                inFrom = false;
            }
            // Only the first LIMIT or OFFSET after ORDER BY ends the keys; with neither, the keys
            // run to the last token.
            if ((EqualsNoCase(t.text, "LIMIT") || EqualsNoCase(t.text, "OFFSET")) && orderAt != none && orderEnd == none)
                orderEnd = i;
        }
        if (inFrom && t.kind == Kind::Other && t.text == ",") oneTable = false;
    }
    if (orderAt == none) return;
    // Positions must be added in ascending order, because the merge below walks them with one
    // cursor. Keys are visited left to right, and the tie-breaker's position is never before the
    // last key's end.
    std::vector<std::pair<std::size_t, Token>> inserts;  // (before which token, what)
    // Backs off over trailing spaces and comments, so "ORDER BY a LIMIT 1" becomes "ORDER BY a
    // NULLS FIRST LIMIT 1".
    auto endOfKey = [&](std::size_t from, std::size_t to) {
        while (to > from && (tokens[to - 1].kind == Kind::Space || tokens[to - 1].kind == Kind::Comment)) --to;
        return to;
    };
    auto key = [&](std::size_t from, std::size_t to) {
        bool nulls = false, desc = false;
        // A key that is rowid alone is skipped, but "rowid DESC" still gets NULLS LAST.
        std::size_t only = NextSignificant(tokens, from - 1);
        if (IsWord(tokens, only, "rowid") && NextSignificant(tokens, only) >= endOfKey(from, to)) return;  // never null
        // A key that already names NULLS is kept as written. DESC anywhere in the key, even inside
        // parentheses, picks NULLS LAST.
        for (std::size_t k = from; k < to; ++k) {
            nulls = nulls || IsWord(tokens, k, "NULLS");
            desc = desc || IsWord(tokens, k, "DESC");
        }
        if (!nulls) inserts.emplace_back(endOfKey(from, to), Token{Kind::Word, desc ? " NULLS LAST" : " NULLS FIRST"});
    };
    std::size_t keyStart = NextSignificant(tokens, NextSignificant(tokens, orderAt)) ;
    depth = 0;
    for (std::size_t i = keyStart; i < orderEnd; ++i) {
        const Token& t = tokens[i];
        if (t.kind == Kind::Other && t.text == "(") ++depth;
        if (t.kind == Kind::Other && t.text == ")") --depth;
        // Commas inside parentheses, such as a call's arguments, do not split keys.
        if (depth == 0 && t.kind == Kind::Other && t.text == ",") {
            key(keyStart, i);
            keyStart = i + 1;
        }
    }
    key(keyStart, orderEnd);
    // Example: "SELECT * FROM T ORDER BY B, C DESC" becomes "... ORDER BY B NULLS FIRST, C DESC
    // NULLS LAST, rowid". The "," and " rowid" share one position and keep this order.
    if (oneTable && !byRowId) {
        std::size_t at = endOfKey(orderAt, orderEnd);
        inserts.emplace_back(at, Token{Kind::Other, ","});
        inserts.emplace_back(at, Token{Kind::Word, " rowid"});
    }
    std::vector<Token> out;
    out.reserve(tokens.size() + inserts.size());
    std::size_t next = 0;
    // The loop includes i == tokens.size(), so insertions at the very end are emitted when ORDER
    // BY closes the statement.
    for (std::size_t i = 0; i <= tokens.size(); ++i) {
        for (; next < inserts.size() && inserts[next].first == i; ++next) out.push_back(inserts[next].second);
        if (i < tokens.size()) out.push_back(std::move(tokens[i]));
    }
    tokens = std::move(out);
}

// An index keeps nulls first too, so it still serves the ordered reads above.
void IndexNullsFirst(std::vector<Token>& tokens) {
    // Only CREATE INDEX and CREATE UNIQUE INDEX are changed, e.g. "(A, B DESC)" becomes "(A NULLS
    // FIRST, B DESC NULLS LAST)".
    const std::size_t first = FirstSignificant(tokens);
    if (!IsWord(tokens, first, "CREATE")) return;
    std::size_t i = NextSignificant(tokens, first);
    if (IsWord(tokens, i, "UNIQUE")) i = NextSignificant(tokens, i);
    if (!IsWord(tokens, i, "INDEX")) return;
    std::vector<Token> out;
    int depth = 0;
    bool nulls = false, desc = false;
    auto close = [&] {
        // The insert goes before trailing Space tokens only, so "(A )" becomes "(A NULLS FIRST )".
        std::size_t at = out.size();
        while (at > 0 && out[at - 1].kind == Kind::Space) --at;
        if (!nulls) out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), Token{Kind::Word, desc ? " NULLS LAST" : " NULLS FIRST"});
        nulls = desc = false;
    };
    for (Token& t : tokens) {
        // close runs before the depth update, so depth 1 here means this token ends a column of
        // the list; the parentheses of lower(x) reach depth 2 and leave the column open.
        if (t.kind == Kind::Other && t.text == ")" && depth == 1) close();
        if (t.kind == Kind::Other && t.text == "," && depth == 1) close();
        if (t.kind == Kind::Other && t.text == "(") ++depth;
        if (t.kind == Kind::Other && t.text == ")") --depth;
        if (depth == 1 && t.kind == Kind::Word) {
            nulls = nulls || EqualsNoCase(t.text, "NULLS");
            desc = desc || EqualsNoCase(t.text, "DESC");
        }
        out.push_back(std::move(t));
    }
    tokens = std::move(out);
}

} // namespace

// Reordering comes first, because Translate emits text while OrderAsTheFileDoes needs tokens. A
// CREATE INDEX passed here does not get IndexNullsFirst.
PostgresStatement TranslateStatement(std::string_view sql) {
    std::vector<Token> tokens = Tokenize(sql);
    OrderAsTheFileDoes(tokens);
    Translation t = Translate(tokens);
    PostgresStatement out;
    out.text = std::move(t.text);
    out.parameterCount = t.parameterCount;
    out.selectsAll = t.selectsAll;
    // Insertions only follow ORDER BY, so the first significant token is the same after
    // reordering.
    const std::size_t first = FirstSignificant(tokens);
    for (const char* word : {"BEGIN", "COMMIT", "ROLLBACK", "END", "SAVEPOINT", "RELEASE"})
        if (IsWord(tokens, first, word)) out.transactionControl = true;
    return out;
}

// Splits only at ";" tokens, so a semicolon inside a string or comment never ends a statement.
std::string TranslateScript(std::string_view script) {
    std::vector<Token> tokens = Tokenize(script);
    std::string body;
    bool citext = false;
    std::vector<Token> statement;
    auto flush = [&] {
        // A statement made only of spaces and comments is dropped, comments included, so ";;"
        // leaves nothing.
        bool empty = true;
        for (const Token& t : statement)
            if (t.kind != Kind::Space && t.kind != Kind::Comment) empty = false;
        if (!empty) {
            IndexNullsFirst(statement);
            Translation t = Translate(statement);
            citext = citext || t.usesCaseInsensitiveText;
            // Each statement keeps its leading Space token, so line breaks between statements
            // survive.
            body += t.text + ";";
        }
        statement.clear();
    };
    for (Token& t : tokens) {
        if (t.kind == Kind::Other && t.text == ";") flush();
        else statement.push_back(std::move(t));
    }
    // Text after the last ";" becomes a final statement and gains a ";".
    flush();
    return (citext ? "CREATE EXTENSION IF NOT EXISTS citext;\n" : "") + body;
}

// Applies the same lower-casing as QuotedName, without adding quotes.
std::string PostgresName(std::string_view identifier) { return LowerAscii(identifier); }

} // namespace zb::db
