// The keywords of the open file's edition as a table: name, value, valid range, and state (empty,
// filled, or what is wrong). Values are edited here and checked as they are entered.
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <QAbstractTableModel>

#include <cstddef>
#include <vector>

class KeywordModel : public QAbstractTableModel {
public:
    enum Column { Name, Value, Range, State, ColumnCount };

    explicit KeywordModel(EditDocument& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A value the code page cannot hold is refused (false); an empty one clears the keyword.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Reads the document again: its edition, values and problems.
    void refresh();
    // Shows the values and states again, the rows unchanged: a value can change the state of
    // others (MAXAGENTS bounds several ranges).
    void showValues();

private:
    QString text(std::string_view codePageBytes) const;
    void findStates();

    EditDocument& document_;
    std::vector<std::size_t> rows_;           // rows of KeywordCatalog
    std::vector<QString> states_;             // by row of the table
    std::vector<bool> faulty_;                // by row of the table: a problem is found there
};
