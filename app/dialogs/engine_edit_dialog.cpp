/*
 * Edits one engine's EngineConfig and can connect to the program to learn its name, author,
 * protocol and options. answered_ records whether the current program, arguments, folder and
 * protocol have completed a handshake; any change to those fields clears it. A test creates an
 * EngineDriver over the dialog's QtProcessHost. On ready, the answers replace the config's options
 * and the table is rebuilt; on failure, the reason is shown. OK with an unanswered setup runs a
 * test first and closes only if the engine gets ready.
 */
#include "app/dialogs/engine_edit_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/qt_process_host.h"
#include "app/settings.h"
#include "game/match/engine_driver.h"
#include "game/match/match_wording.h"

namespace {

enum Column { NAME_COLUMN, TYPE_COLUMN, VALUE_COLUMN };

// The protocol box lists the choices in this order.
constexpr ProtocolChoice PROTOCOLS[] = {ProtocolChoice::DETECT, ProtocolChoice::UCCI,
                                        ProtocolChoice::UCI};

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

// answered_ starts true for a config that already names a program, so OK on an unchanged existing
// engine closes without connecting.
CEngineEditDlg::CEngineEditDlg(const EngineConfig& config, QWidget* parent)
    : QDialog(parent),
      config_(config),
      answered_(!config.program.isEmpty()),
      host_(new QtProcessHost(this)) {
  setWindowTitle(QStringLiteral("引擎设置"));
  BuildControls();
  ShowOptions();
}

CEngineEditDlg::~CEngineEditDlg() = default;

void CEngineEditDlg::BuildControls() {
  // Puts a browse button after the line edit; with folder set, it picks a directory instead of a
  // file.
  auto with_browse = [this](QLineEdit* edit, bool folder) {
    auto* row = new QHBoxLayout;
    auto* browse = new QPushButton(QStringLiteral("浏览..."), this);
    connect(browse, &QPushButton::clicked, this, [this, edit, folder] { Browse(edit, folder); });
    row->addWidget(edit);
    row->addWidget(browse);
    return row;
  };
  program_ = new QLineEdit(config_.program, this);
  program_->setObjectName(QStringLiteral("program"));
  arguments_ = new QLineEdit(config_.arguments.join(QLatin1Char(' ')), this);
  arguments_->setObjectName(QStringLiteral("arguments"));
  folder_ = new QLineEdit(config_.folder, this);
  folder_->setObjectName(QStringLiteral("folder"));
  folder_->setPlaceholderText(QStringLiteral("程序所在的文件夹"));
  protocol_ = new QComboBox(this);
  protocol_->setObjectName(QStringLiteral("protocol"));
  protocol_->addItems({QStringLiteral("自动检测"), QStringLiteral("UCCI"), QStringLiteral("UCI")});
  // Selects the entry of PROTOCOLS equal to the config's protocol; if none matches, the first
  // item, 自动检测, stays selected.
  for (int i = 0; i < 3; ++i)
    if (PROTOCOLS[i] == config_.protocol) protocol_->setCurrentIndex(i);
  name_ = new QLineEdit(config_.name, this);
  name_->setObjectName(QStringLiteral("name"));
  name_->setPlaceholderText(QStringLiteral("引擎报告的名称"));

  // Another program, or the same one spoken to differently, must answer again.
  for (QLineEdit* edit : {program_, arguments_, folder_})
    connect(edit, &QLineEdit::textEdited, this, [this] { answered_ = false; });
  // Any change of the protocol choice, by the user or by code, clears answered_ too; OnEngineReady
  // blocks signals to avoid that.
  connect(protocol_, &QComboBox::currentIndexChanged, this, [this] { answered_ = false; });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("程序："), with_browse(program_, false));
  form->addRow(QStringLiteral("参数："), arguments_);
  form->addRow(QStringLiteral("工作目录："), with_browse(folder_, true));
  form->addRow(QStringLiteral("协议："), protocol_);
  form->addRow(QStringLiteral("名称："), name_);

  test_ = new QPushButton(QStringLiteral("连接测试"), this);
  test_->setObjectName(QStringLiteral("test"));
  connect(test_, &QPushButton::clicked, this, [this] { TestEngine(); });
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  if (!config_.author.isEmpty()) status_->setText(QStringLiteral("作者：%1").arg(config_.author));
  auto* test_row = new QHBoxLayout;
  test_row->addWidget(test_);
  test_row->addWidget(status_, 1);

  options_ = new QTableWidget(0, 3, this);
  options_->setObjectName(QStringLiteral("options"));
  options_->setHorizontalHeaderLabels(
      {QStringLiteral("选项"), QStringLiteral("类型"), QStringLiteral("值")});
  options_->horizontalHeader()->setStretchLastSection(true);
  options_->verticalHeader()->hide();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CEngineEditDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CEngineEditDlg::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(test_row);
  layout->addWidget(options_, 1);
  layout->addWidget(buttons);
  resize(520, 460);
}

void CEngineEditDlg::Browse(QLineEdit* edit, bool folder) {
  // An empty field starts the file dialog in the remembered engines folder.
  const QString start =
      edit->text().isEmpty() ? RememberedFolder(FileFolder::ENGINES) : edit->text();
  const QString chosen =
      folder ? QFileDialog::getExistingDirectory(this, QStringLiteral("工作目录"), start)
             : QFileDialog::getOpenFileName(this, QStringLiteral("引擎程序"), start);
  if (chosen.isEmpty()) return;
  edit->setText(chosen);
  if (!folder) RememberFolder(FileFolder::ENGINES, chosen);
  // setText does not emit textEdited, so a chosen path has to clear answered_ here. A cancelled
  // file dialog returns early and keeps it.
  answered_ = false;
}

void CEngineEditDlg::ShowOptions() {
  // The table is rebuilt from scratch, one row per entry of config_.options in the same order;
  // Config relies on that order when it reads rows back by index.
  options_->setRowCount(0);
  for (const EngineOption& option : config_.options) {
    const int row = options_->rowCount();
    options_->insertRow(row);
    const QString name = Text(option.name);
    // A stored value for the option's name wins over the engine's default.
    const QString value = config_.values.value(name, Text(option.default_value));
    auto* name_item = new QTableWidgetItem(name);
    // With only the enabled flag, name and type cells can be neither edited nor selected.
    name_item->setFlags(Qt::ItemIsEnabled);
    auto* type_item = new QTableWidgetItem(QString::fromLatin1(option_type_name(option.type)));
    type_item->setFlags(Qt::ItemIsEnabled);
    auto* value_item = new QTableWidgetItem;
    options_->setItem(row, NAME_COLUMN, name_item);
    options_->setItem(row, TYPE_COLUMN, type_item);
    options_->setItem(row, VALUE_COLUMN, value_item);
    switch (option.type) {
      case EngineOption::Type::CHECK:
        value_item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Only the exact text true checks the box; any other stored value leaves it unchecked.
        value_item->setCheckState(value == QLatin1String("true") ? Qt::Checked : Qt::Unchecked);
        break;
      case EngineOption::Type::COMBO: {
        auto* box = new QComboBox(options_);
        for (const std::string& choice : option.choices) box->addItem(Text(choice));
        box->setCurrentText(value);
        options_->setCellWidget(row, VALUE_COLUMN, box);
        break;
      }
      case EngineOption::Type::BUTTON:
        // A button has no value: the cell is disabled and Config skips the row.
        value_item->setFlags(Qt::NoItemFlags);
        break;
      case EngineOption::Type::SPIN:
        // The tooltip shows the allowed range, for example 1 - 1024; the typed value is clamped to
        // it only when Config reads it.
        value_item->setToolTip(QStringLiteral("%1 - %2").arg(option.min).arg(option.max));
        value_item->setText(value);
        break;
      case EngineOption::Type::STRING:
        value_item->setText(value);
        break;
    }
  }
  options_->resizeColumnsToContents();
}

EngineConfig CEngineEditDlg::Config() const {
  EngineConfig config = config_;
  config.program = program_->text().trimmed();
  // splitCommand splits on spaces but keeps quoted text together, so a quoted "a b" followed by c
  // gives two arguments.
  config.arguments = QProcess::splitCommand(arguments_->text());
  config.folder = folder_->text().trimmed();
  // The index is always 0 to 2, since the box holds exactly the three PROTOCOLS entries.
  config.protocol = PROTOCOLS[protocol_->currentIndex()];
  config.name = name_->text().trimmed();
  // Only values that differ from the engine's own defaults are kept and sent.
  config.values.clear();
  for (int row = 0; row < options_->rowCount(); ++row) {
    // Row r is option r because ShowOptions builds the rows in config_.options' order.
    const EngineOption& option = config_.options[static_cast<size_t>(row)];
    QString value = options_->item(row, VALUE_COLUMN)->text().trimmed();
    if (option.type == EngineOption::Type::BUTTON) continue;
    if (option.type == EngineOption::Type::CHECK) {
      value = options_->item(row, VALUE_COLUMN)->checkState() == Qt::Checked
                  ? QStringLiteral("true")
                  : QStringLiteral("false");
    } else if (option.type == EngineOption::Type::COMBO) {
      value = static_cast<QComboBox*>(options_->cellWidget(row, VALUE_COLUMN))->currentText();
    } else if (option.type == EngineOption::Type::SPIN) {
      // Non-numeric text reads as 0 before clamping: with range 1 to 1024, abc stores 1 and 5000
      // stores 1024. std::clamp needs min not above max.
      value = QString::number(std::clamp(value.toLongLong(), option.min, option.max));
    }
    // A value equal to the default is dropped, so restoring a default removes its entry.
    if (value != Text(option.default_value)) config.values.insert(Text(option.name), value);
  }
  return config;
}

bool CEngineEditDlg::Testing() const {
  return testing_;
}

void CEngineEditDlg::TestEngine(bool then_accept) {
  const EngineConfig config = Config();
  // An empty program stops here with a message; when OK started the test, the dialog simply stays
  // open.
  if (config.program.isEmpty()) {
    status_->setText(QStringLiteral("请选择引擎程序"));
    return;
  }
  // Each test makes a new driver, replacing the one from an earlier test.
  engine_ = std::make_unique<EngineDriver>(*host_);
  EngineDriver::Handlers handlers;
  handlers.ready = [this, then_accept] { OnEngineReady(then_accept); };
  handlers.failed = [this](const EngineFailure& failure) {
    OnEngineFailed(QString::fromStdString(failure_text(failure, Wording::CHINESE)));
  };
  engine_->SetHandlers(std::move(handlers));
  testing_ = true;
  test_->setEnabled(false);
  status_->setText(QStringLiteral("正在连接..."));
  engine_->Start(SetupOf(config));
}

void CEngineEditDlg::OnEngineReady(bool then_accept) {
  testing_ = false;
  // Config must read the table before config_.options is replaced, since it indexes options by
  // row. The user's current values survive into the rebuilt table through config_.values.
  config_ = Config();
  config_.options = engine_->Options();
  config_.author = Text(engine_->Author());
  // The reported name replaces an empty one, or any name when the test followed a change of
  // program or protocol; a name typed for an already answered engine is kept.
  if (name_->text().trimmed().isEmpty() || !answered_) name_->setText(Text(engine_->Name()));
  // The handshake found the protocol: the engine is spoken to in it from now on.
  const ProtocolChoice found =
      engine_->Protocol() == EngineProtocol::UCI ? ProtocolChoice::UCI : ProtocolChoice::UCCI;
  // Without blocking, currentIndexChanged would clear answered_ again.
  protocol_->blockSignals(true);
  for (int i = 0; i < 3; ++i)
    if (PROTOCOLS[i] == found) protocol_->setCurrentIndex(i);
  protocol_->blockSignals(false);
  status_->setText(QStringLiteral("%1（%2）作者：%3")
                       .arg(Text(engine_->Name()),
                            QString::fromLatin1(protocol_name(engine_->Protocol())),
                            Text(engine_->Author())));
  ShowOptions();
  engine_->Quit();
  answered_ = true;
  test_->setEnabled(true);
  // QDialog::accept is called so that OK's checks are not run a second time.
  if (then_accept) QDialog::accept();
}

void CEngineEditDlg::OnEngineFailed(const QString& reason) {
  testing_ = false;
  // The dialog stays open on failure, also when OK started the test.
  status_->setText(QStringLiteral("引擎连接失败：%1").arg(reason));
  test_->setEnabled(true);
}

void CEngineEditDlg::accept() {
  if (Testing()) return;
  if (!answered_) {
    TestEngine(true);
    return;
  }
  QDialog::accept();
}
