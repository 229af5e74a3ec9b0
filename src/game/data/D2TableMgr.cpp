/*
 * Turns tab-separated text into a RawTable, which keeps rows in file order beside an index from
 * key to position. LoadTable only unwraps the asset; LoadTableByText numbers the lines, takes the
 * column names from the field line, then builds one RefRow per data line. The pieces it works on
 * are views into the caller's text, while the finished table holds its own copies.
 */
#include "game/data/D2TableMgr.h"

bool RawTable::Add(std::string key, RefRow row) {
    if (m_index.find(key) != m_index.end()) return false;
    // Must come before the push: the current size is the position the new row will take, and key
    // is moved from on the next line.
    m_index.emplace(key, m_rows.size());
    m_rows.emplace_back(std::move(key), std::move(row));
    return true;
}

const RefRow* RawTable::Find(std::string_view key) const {
    auto it = m_index.find(std::string(key));
    // Points into m_rows, so a later Add that grows the vector can invalidate it.
    return it == m_index.end() ? nullptr : &m_rows[it->second].second;
}

namespace {

// Pieces of text between separators, keeping empty ones.
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

RawTable D2TableMgr::LoadTable(const TextAsset* asset, int fieldLine, int contentLine) {
    if (!asset) return {};
    return LoadTableByText(asset->name, asset->text, fieldLine, contentLine);
}

RawTable D2TableMgr::LoadTableByText(std::string_view tableName, std::string_view tableText, int fieldLine,
                                     int contentLine) {
    RawTable table;
    std::vector<std::string_view> lines;
    for (std::string_view piece : SplitKeepEmpty(tableText, '\n')) {
        if (!piece.empty()) lines.push_back(piece);
    }
    std::vector<std::string> fields;
    bool haveFields = false;
    const int lineCount = static_cast<int>(lines.size());
    for (int n = 1; n <= lineCount; ++n) {
        const std::string_view text = lines[static_cast<size_t>(n - 1)];
        if (ref_text::Trim(text).empty()) continue;
        // Tested before contentLine, so the names are read although their line lies above the
        // data.
        if (n == fieldLine) {
            for (std::string_view cell : SplitKeepEmpty(text, '\t'))
                fields.emplace_back(ref_text::Trim(cell));
            haveFields = true;
            if (n >= lineCount) break;
            continue;
        }
        if (n < contentLine) continue;
        // Happens when data begins above the field line, e.g. contentLine 2 with fieldLine 3, or
        // when the field line is blank and was skipped.
        if (!haveFields) {
            engine::log::Error(ref_text::Format("ParseTable fieldCnt null(fieldLine: {0}), name: {1}",
                                                {std::to_string(fieldLine), tableName}));
            break;
        }
        const std::vector<std::string_view> cells = SplitKeepEmpty(text, '\t');
        // The second test lets a table with a single column through, where one cell is a full row.
        if (cells.size() <= 1 && cells.size() < fields.size()) {
            engine::log::Error(
                ref_text::Format("这是一个空行,表:{0} , 行:{1}", {tableName, std::to_string(n)}));
            continue;
        }
        RefRow row;
        for (size_t k = 0; k < fields.size(); ++k) {
            // With 3 names and 2 cells the third value is empty; cells beyond the names are
            // ignored.
            row[fields[k]] = k < cells.size() ? std::string(ref_text::Trim(cells[k])) : std::string();
        }
        std::string key(cells.front());
        if (!table.Add(key, std::move(row))) {
            engine::log::Error(
                ref_text::Format("{0} {1} : 键:{1} , 行:{2}", {DUPLICATE_KEY_MESSAGE, tableName, key}));
        }
    }
    return table;
}
