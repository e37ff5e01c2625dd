// The memory window's list as one table model over the downloaded records:
// every cell's text is made when the view asks for it, so a full memory of
// tens of thousands of records is listed at once, with no item per cell.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

#include "memory/MemoryList.h"
#include "memory/MemoryRec.h"

namespace koral {

class CMemoryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CMemoryListModel(QObject* parent = nullptr);

    // The columns by firmware and column choices; the list keeps its rows.
    void SetColumns(std::vector<MemoryColumnInfo> columns);
    // Lists `records` (which must outlive the model or the next call);
    // numbers with `decimalPoint`, a quantity in error as `errorText`.
    void SetRecords(const std::vector<CMemoryRec>* records, std::string decimalPoint, std::string errorText);
    // An empty list (the records are about to change).
    void Clear();

    const std::vector<MemoryColumnInfo>& Columns() const { return m_columns; }
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // What assistive technology reads for a column: the whole name of its
    // quantity and its unit, where the caption is abbreviated.
    static QString SpokenCaption(const MemoryColumnInfo& column);

private:
    std::vector<MemoryColumnInfo> m_columns;
    const std::vector<CMemoryRec>* m_records = nullptr;
    std::string m_decimalPoint = ".";
    std::string m_errorText;
};

}  // namespace koral
