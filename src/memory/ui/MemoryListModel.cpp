/*
 * A table model that forms each cell's text from a borrowed record vector only when the view asks
 * for it. SetColumns and SetRecords each reset the model, so the view re-reads its row and column
 * counts and all its cells. The model stores only a pointer to the records; Clear drops that
 * pointer before the vector changes, and SetRecords sets it again afterwards. Headers carry two
 * texts: the short caption for display and a spoken caption for accessibility.
 */
#include "memory/ui/MemoryListModel.h"

#include "resources/ui/UiText.h"

namespace koral {

CMemoryListModel::CMemoryListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CMemoryListModel::SetColumns(std::vector<MemoryColumnInfo> columns) {
    // The reset tells attached views that every row and column may have changed, so they do not
    // keep indexes into the old column list.
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void CMemoryListModel::SetRecords(const std::vector<CMemoryRec>* records, std::string decimalPoint,
                                  std::string errorText) {
    beginResetModel();
    m_records = records;
    m_decimalPoint = std::move(decimalPoint);
    m_errorText = std::move(errorText);
    endResetModel();
}

void CMemoryListModel::Clear() {
    beginResetModel();
    // Only the pointer is dropped; the columns, decimal point and error text stay, so a later
    // SetRecords with the same columns lists again at once.
    m_records = nullptr;
    endResetModel();
}

QString CMemoryListModel::CellText(int row, int column) const {
    // Any index outside the records or the columns, or no records at all, gives an empty cell
    // instead of reading out of range.
    if (m_records == nullptr || row < 0 || column < 0 || static_cast<std::size_t>(row) >= m_records->size() ||
        static_cast<std::size_t>(column) >= m_columns.size()) {
        return {};
    }
    const CMemoryRec& record = (*m_records)[static_cast<std::size_t>(row)];
    // The first argument after the column is the one-based record number, so row 0 is listed as
    // record 1.
    return QString::fromStdString(MemoryCellText(record, row + 1, m_columns[static_cast<std::size_t>(column)].column,
                                                 m_decimalPoint, m_errorText));
}

int CMemoryListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invalid root index has rows, and none while no records are set.
    if (parent.isValid() || m_records == nullptr) return 0;
    return static_cast<int>(m_records->size());
}

int CMemoryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CMemoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Only the display role has a value; every other role, such as alignment or tooltips, falls
    // back to the view's defaults.
    if (role == Qt::DisplayRole) return CellText(index.row(), index.column());
    return {};
}

QVariant CMemoryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and any section without a column get no text.
    if (orientation != Qt::Horizontal || section < 0 || static_cast<std::size_t>(section) >= m_columns.size())
        return {};
    const MemoryColumnInfo& column = m_columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return Tr(column.captionId);
    if (role == Qt::AccessibleTextRole) return SpokenCaption(column);
    return {};
}

QString CMemoryListModel::SpokenCaption(const MemoryColumnInfo& column) {
    // The captions are abbreviated to fit their columns ("T1 °C", "Zaw. p. w.
    // ppm"): assistive technology reads the quantity's whole name and its unit.
    const auto quantity = [](int captionId, const char* unit) {
        return Tr(captionId) + QStringLiteral(", ") + QString::fromUtf8(unit);
    };
    switch (column.column) {
        case MemoryColumn::Number: return Tr(IDS_A11Y_RECORD_NUMBER);
        case MemoryColumn::Time: return Tr(IDS_A11Y_DATE_AND_TIME);
        case MemoryColumn::Temp1: return quantity(IDS_CAPTION_TEMP1, "°C");
        case MemoryColumn::Temp2: return quantity(IDS_CAPTION_TEMP2, "°C");
        case MemoryColumn::Humidity: return quantity(IDS_CAPTION_HUMIDITY, "%");
        case MemoryColumn::Pressure: return quantity(IDS_CAPTION_PRESSURE, "hPa");
        case MemoryColumn::DewPoint: return quantity(IDS_CAPTION_DEW_POINT, "°C");
        case MemoryColumn::Vapour: return quantity(IDS_CAPTION_VAPOUR, "ppm");
    }
    // Reached only for a column value that no case above handles; it reads the caption with its
    // surrounding spaces removed.
    return Tr(column.captionId).trimmed();
}

}  // namespace koral
