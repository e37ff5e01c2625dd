#include "memory/ui/MemoryListModel.h"

#include "resources/ui/UiText.h"

namespace koral {

CMemoryListModel::CMemoryListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CMemoryListModel::SetColumns(std::vector<MemoryColumnInfo> columns) {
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
    m_records = nullptr;
    endResetModel();
}

QString CMemoryListModel::CellText(int row, int column) const {
    if (m_records == nullptr || row < 0 || column < 0 || static_cast<std::size_t>(row) >= m_records->size() ||
        static_cast<std::size_t>(column) >= m_columns.size()) {
        return {};
    }
    const CMemoryRec& record = (*m_records)[static_cast<std::size_t>(row)];
    return QString::fromStdString(MemoryCellText(record, row + 1, m_columns[static_cast<std::size_t>(column)].column,
                                                 m_decimalPoint, m_errorText));
}

int CMemoryListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || m_records == nullptr) return 0;
    return static_cast<int>(m_records->size());
}

int CMemoryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CMemoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return CellText(index.row(), index.column());
    return {};
}

QVariant CMemoryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<std::size_t>(section) >= m_columns.size()) {
        return {};
    }
    return Tr(m_columns[static_cast<std::size_t>(section)].captionId);
}

}  // namespace koral
