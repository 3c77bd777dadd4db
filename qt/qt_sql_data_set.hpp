// A data set over one row of a QSqlTableModel, so that the data-aware editor works with any
// database Qt's SQL drivers reach: the fields are the model's columns (byte arrays as blob
// fields), an edit goes into the model at post and is submitted, and what the database refuses
// comes back as EDatabaseError with the model's own reason, the model reverted.
#pragma once

#include <QSqlTableModel>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "platform/data_link.hpp"

namespace kiv {

class TQtSqlDataSet;

class TQtSqlField : public TField {
 public:
  TQtSqlField(TQtSqlDataSet& owner, int column, std::string name, bool blob)
      : owner_(owner), column_(column), name_(std::move(name)), blob_(blob) {}
  std::string FieldName() const override { return name_; }
  bool IsBlob() const override { return blob_; }
  // Text as UTF-8 bytes, a byte array as its bytes; NULL reads as empty.
  std::string AsString() const override;
  void SetAsString(const std::string& value) override;
  int Column() const { return column_; }

 private:
  TQtSqlDataSet& owner_;
  int column_;
  std::string name_;
  bool blob_;
};

class TQtSqlDataSet : public TDataSet {
 public:
  // The model is the caller's and must outlive the data set; its edit strategy becomes manual
  // submission, so that nothing reaches the database before a post.
  explicit TQtSqlDataSet(QSqlTableModel& model);
  ~TQtSqlDataSet() override;

  // Opens on row `row` of the model (from 0) or moves there, cancelling an edit; EDatabaseError
  // for a row the model does not have.
  void Open(int row);
  void MoveTo(int row) { Open(row); }
  void Close();
  int Row() const { return row_; }

  TField* FindField(const std::string& name) override;
  bool CanModify() const override { return true; }

 protected:
  void DoEdit() override;
  void DoPost() override;
  void DoCancel() override;

 private:
  friend class TQtSqlField;
  QVariant Value(int column) const;
  QSqlTableModel& model_;
  std::vector<std::unique_ptr<TQtSqlField>> fields_;
  int row_ = -1;
  std::vector<QVariant> edited_;
  std::vector<bool> changed_;
};

}  // namespace kiv
