/*
 * Builds the 棋局信息 editor from a GameRecord and turns its contents back into a tag list. The
 * constructor copies the record's tags into tags_, fills one line edit per FIELDS entry and the
 * result list from RESULTS, and gives each remaining tag a table row with its index in tags_
 * stored on the name cell. Tags() walks tags_ in order, taking each tag from its field or row,
 * then appends fields and rows that had no tag before.
 */
#include "app/dialogs/game_info_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <algorithm>

namespace {

struct TagField {
  const char* tag;
  const char* label;
  const char* name;  // the object name
};
// Each entry ties a tag name to its label and to its line edit's object name; the constructor and
// Tags() both loop over it.
constexpr TagField FIELDS[] = {
    {"Red", "红方：", "red"},   {"Black", "黑方：", "black"}, {"Event", "赛事：", "event"},
    {"Site", "地点：", "site"}, {"Date", "日期：", "date"},   {"Round", "轮次：", "round"},
};
// The result list's items are added in this order, so a list index is an index into RESULTS.
constexpr GameResult RESULTS[] = {GameResult::UNFINISHED, GameResult::RED_WINS,
                                  GameResult::BLACK_WINS, GameResult::DRAW};
constexpr int NAME_COLUMN = 0;
constexpr int VALUE_COLUMN = 1;
constexpr int MIN_WIDTH = 420;

bool OwnField(const std::string& name) {
  for (const TagField& field : FIELDS)
    if (name == field.tag) return true;
  return false;
}

// Tags the dialog passes on untouched: the start position's and the result's, which the result
// list stands for.
bool PassedOn(const std::string& name) {
  return name == "FEN" || name == "fen" || name == "Result";
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

CGameInfoDlg::CGameInfoDlg(const GameRecord& record, QWidget* parent)
    : QDialog(parent),
      tags_(record.Tags()),
      result_(new QComboBox(this)),
      others_(new QTableWidget(0, 2, this)) {
  setWindowTitle(QStringLiteral("棋局信息"));
  setMinimumWidth(MIN_WIDTH);
  auto* form = new QFormLayout(this);
  for (const TagField& field : FIELDS) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(field.name));
    const std::string tag = field.tag;
    // Red and Black are read through the record's name accessors, the other fields as raw tags.
    edit->setText(tag == "Red"     ? Text(record.RedName())
                  : tag == "Black" ? Text(record.BlackName())
                                   : Text(record.Tag(tag)));
    fields_.insert(QLatin1String(field.tag), edit);
    // shown_ keeps the first text, so Tags() can tell a field the user typed into from one that
    // only shows what the record gave.
    shown_.insert(QLatin1String(field.tag), edit->text());
    form->addRow(QString::fromUtf8(field.label), edit);
  }

  result_->setObjectName(QStringLiteral("result"));
  for (GameResult result : RESULTS) {
    result_->addItem(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(result_words(result)),
                                                   QLatin1String(result_token(result))));
  }
  for (int i = 0; i < static_cast<int>(std::size(RESULTS)); ++i) {
    // If no entry matches the record's result, the first item, UNFINISHED, stays current, since a
    // combo box makes its first added item current.
    if (RESULTS[i] == record.Outcome().result) result_->setCurrentIndex(i);
  }
  form->addRow(QStringLiteral("结果："), result_);

  others_->setObjectName(QStringLiteral("otherTags"));
  others_->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("内容")});
  others_->verticalHeader()->hide();
  others_->horizontalHeader()->setStretchLastSection(true);
  for (size_t i = 0; i < tags_.size(); ++i) {
    const GameFileTag& tag = tags_[i];
    // Tags with a field of their own or passed on untouched get no row; every other tag keeps its
    // index in tags_, so Tags() can put its edited form back in place.
    if (!OwnField(tag.name) && !PassedOn(tag.name)) {
      AddRow(Text(tag.name), Text(tag.value), static_cast<int>(i));
    }
  }
  auto* add = new QPushButton(QStringLiteral("添加"), this);
  add->setObjectName(QStringLiteral("addTag"));
  auto* remove = new QPushButton(QStringLiteral("删除"), this);
  remove->setObjectName(QStringLiteral("removeTag"));
  connect(add, &QPushButton::clicked, this, [this] {
    AddRow(QString(), QString(), -1);
    // The new row's index is -1, which Tags() reads as a tag to append at the end.
    others_->editItem(others_->item(others_->rowCount() - 1, NAME_COLUMN));
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    // Removing the row of an existing tag drops that tag, because Tags() then finds no row for its
    // index.
    if (others_->currentRow() >= 0) others_->removeRow(others_->currentRow());
  });
  auto* row_buttons = new QHBoxLayout;
  row_buttons->addWidget(add);
  row_buttons->addWidget(remove);
  row_buttons->addStretch(1);
  form->addRow(QStringLiteral("其他标签："), others_);
  form->addRow(QString(), row_buttons);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

void CGameInfoDlg::AddRow(const QString& name, const QString& value, int index) {
  const int row = others_->rowCount();
  others_->insertRow(row);
  auto* name_item = new QTableWidgetItem(name);
  name_item->setData(Qt::UserRole, index);  // the tag's place in the game, -1 for a new one
  others_->setItem(row, NAME_COLUMN, name_item);
  others_->setItem(row, VALUE_COLUMN, new QTableWidgetItem(value));
}

std::vector<GameFileTag> CGameInfoDlg::Tags() const {
  // A tag's name in the table may not break its line or hold the characters that end it.
  const auto name_of = [](const QTableWidgetItem* item) {
    // Example: a name typed as ' My "Tag" ' becomes 'MyTag': simplified() trims and collapses
    // whitespace, then the pattern removes the whitespace, quotes and brackets that remain.
    QString name = item ? item->text().simplified() : QString();
    name.remove(QRegularExpression(QStringLiteral("[\\s\"\\]\\[]")));
    return name.toStdString();
  };
  // Maps each existing tag's index in tags_ to its current table row; new rows (-1) are left out
  // here.
  QHash<int, int> row_of_tag;
  for (int row = 0; row < others_->rowCount(); ++row) {
    const int index = others_->item(row, NAME_COLUMN)->data(Qt::UserRole).toInt();
    if (index >= 0) row_of_tag.insert(index, row);
  }
  const auto row_tag = [&](int row) {
    const QTableWidgetItem* value = others_->item(row, VALUE_COLUMN);
    return GameFileTag{name_of(others_->item(row, NAME_COLUMN)),
                       value ? value->text().toStdString() : std::string()};
  };

  std::vector<GameFileTag> tags;
  for (size_t i = 0; i < tags_.size(); ++i) {
    const GameFileTag& tag = tags_[i];
    if (OwnField(tag.name)) {
      // OwnField guarantees fields_ holds this name; a duplicate own tag gets the same field text
      // each time, and an emptied field still writes the tag, with an empty value.
      tags.push_back({tag.name, fields_.value(Text(tag.name))->text().toStdString()});
    } else if (PassedOn(tag.name)) {
      tags.push_back(tag);
    } else if (row_of_tag.contains(static_cast<int>(i))) {
      const GameFileTag changed = row_tag(row_of_tag.value(static_cast<int>(i)));
      // A row whose name was cleared, or reduced to nothing by name_of, drops the tag.
      if (!changed.name.empty()) tags.push_back(changed);
    }
  }
  for (const TagField& field : FIELDS) {
    const QString tag = QLatin1String(field.tag);
    const QString text = fields_.value(tag)->text();
    const bool had = std::any_of(tags_.begin(), tags_.end(),
                                 [&](const GameFileTag& t) { return t.name == field.tag; });
    // A field whose tag the game lacked becomes a tag only when its text is not empty and differs
    // from what it first showed.
    if (!had && !text.isEmpty() && text != shown_.value(tag)) {
      set_tag(tags, field.tag, text.toStdString());
    }
  }
  for (int row = 0; row < others_->rowCount(); ++row) {
    if (others_->item(row, NAME_COLUMN)->data(Qt::UserRole).toInt() >= 0) continue;
    const GameFileTag added = row_tag(row);
    if (!added.name.empty()) tags.push_back(added);
  }
  return tags;
}

GameResult CGameInfoDlg::Result() const {
  // currentIndex() is -1 only with no current item; the max keeps the index into RESULTS in range.
  return RESULTS[std::max(result_->currentIndex(), 0)];
}
