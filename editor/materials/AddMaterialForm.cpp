/*
 * Builds and runs the new-material dialog: a grid of labelled fields, OK and Cancel, and an answer
 * held in tag_ that WaitForAnswer waits for through the Answered signal. Choosing a class fills
 * the density and unit powers from kMaterialClasses. OK checks the names, density, powers and an
 * existing name, then asks its question, and only a Yes sets tag_ to "1". Cancel, Escape and the
 * window manager's close set "0". The form filters its controls' keys itself, both for Escape and
 * for capitals in the name fields.
 */
#include "editor/materials/AddMaterialForm.h"

#include "editor/dde/WindowCommand.h"
#include "editor/errors/ErrorMessage.h"
#include "editor/errors/KeyCheck.h"
#include "editor/errors/Prompts.h"
#include "editor/errors/WaitForSignal.h"
#include "editor/materials/MaterialChecks.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/HelpTopics.h"
#include "editor/shell/KeyFunctions.h"
#include "editor/shell/LanguageTexts.h"
#include "library/db/LibraryQueries.h"
#include "library/db/MaterialRecords.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "platform/VbNumbers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zb {

namespace {

// Goes through float, so the text shows the value at single precision.
QString SingleText(double value) {
    return QString::fromStdString(GeneralTextSingle(static_cast<float>(value)));
}

// Matches Name1Field to Name4Field by the shape of the object name.
bool IsNameField(const QObject* o) {
    return o->objectName().startsWith(QLatin1String("Name")) &&
           o->objectName().endsWith(QLatin1String("Field"));
}

} // namespace

AddMaterialForm::AddMaterialForm(Connection& connection, const QString& sourceName, bool metricMode,
                                 QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), connection_(connection),
      sourceName_(sourceName), metric_(metricMode) {
    setObjectName(QStringLiteral("AddMaterialForm"));
    setWindowTitle(LangText(113));
    setProperty("HelpContextID", HelpTopic::AddMaterial);
    auto* grid = new QGridLayout;
    int line = 0;
    InstallKeyPreview(this);
    // Enter/Up/Down move between the fields; this form's own filter, installed after it, runs first.
    auto* keyCheck = new KeyCheckFilter(this);
    // Captures line by reference, so each call adds one grid row and advances it. Every control is
    // watched by keyCheck and by this form's own eventFilter.
    auto field = [&](QWidget* control, const char* name, int labelText) {
        control->setObjectName(QLatin1String(name));
        auto* label = new QLabel(LangText(labelText), this);
        label->setBuddy(control);
        grid->addWidget(label, line, 0);
        grid->addWidget(control, line, 1);
        keyCheck->Watch(control);
        control->installEventFilter(this);
        ++line;
    };
    const char* nameFields[4] = {"Name1Field", "Name2Field", "Name3Field", "Name4Field"};
    const int nameLabels[4] = {169, 498, 134, 417};
    for (int i = 0; i < 4; ++i) {
        names_[i] = new QLineEdit(this);
        field(names_[i], nameFields[i], nameLabels[i]);
    }
    description_ = new QLineEdit(this);
    field(description_, "DescriptionField", 218);
    classList_ = new QComboBox(this);
    // Each item's data is its index into kMaterialClasses, and findData and itemData translate
    // between list rows and classes.
    for (int i = 0; i < kMaterialClassCount; ++i)
        classList_->addItem(LangText(kMaterialClasses[i].dialogText), i);
    // No class is chosen at first, so the number fields stay empty until the user picks one.
    classList_->setCurrentIndex(-1);
    field(classList_, "ClassList", 161);
    density_ = new QLineEdit(this);
    field(density_, "DensityField", metricMode ? 213 : 214);
    hpTurn_ = new QLineEdit(this);
    field(hpTurn_, "HPTurnField", 494);
    hpDrill_ = new QLineEdit(this);
    field(hpDrill_, "HPDrillField", 230);
    hpMill_ = new QLineEdit(this);
    field(hpMill_, "HPMillField", 367);
    for (QLineEdit* number : {density_, hpTurn_, hpDrill_, hpMill_})
        number->setValidator(new NumberTextValidator(number));
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, TwipsToPixels(2800, this));

    okButton_ = new QPushButton(LangText(60), this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(LangText(42), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    // The buttons carry the filter too, so Escape cancels even when a button has focus.
    for (QPushButton* b : {okButton_, cancelButton_})
        b->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(okButton_, &QPushButton::clicked, this, &AddMaterialForm::OkButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &AddMaterialForm::CancelButtonClick);
    connect(classList_, &QComboBox::currentIndexChanged, this, &AddMaterialForm::ClassChosen);

    resize(TwipsToPixels(5175, this), LayoutHeight(this));
    // The height is fixed to the size hint, while the width can still change.
    setFixedHeight(sizeHint().height());
}

QLineEdit* AddMaterialForm::Field(const char* objectName) const {
    // Answers null when no QLineEdit has that name; "ClassList", for example, is a combo box.
    return findChild<QLineEdit*>(QLatin1String(objectName));
}

void AddMaterialForm::SetClass(int classIndex) {
    // setCurrentIndex emits no change signal when the index stays the same, so ClassChosen is
    // called directly to refill the defaults. If class 3 is already chosen, SetClass(3) still
    // resets a density the user typed. An unknown class gives -1, which ClassChosen ignores.
    int item = classList_->findData(classIndex);
    if (item == classList_->currentIndex()) ClassChosen(item);
    classList_->setCurrentIndex(item);
}

int AddMaterialForm::ClassIndex() const {
    // With no choice this answers 0, the same as the first class.
    return classList_->currentIndex() < 0 ? 0 : classList_->currentData().toInt();
}

void AddMaterialForm::ClassChosen(int item) {
    // Guards against -1, which the list reports when it is cleared or nothing is chosen.
    if (item < 0 || item >= kMaterialClassCount) return;
    const MaterialClassInfo& c = kMaterialClasses[classList_->itemData(item).toInt()];
    double density = c.density;
    // Class densities are held in one unit and converted by the factor in metric mode.
    if (metric_) density *= kDensityMetricFactor;
    density_->setText(SingleText(density));
    hpTurn_->setText(SingleText(c.hpTurn));
    hpDrill_->setText(SingleText(c.hpDrill));
    hpMill_->setText(SingleText(c.hpMill));
}

void AddMaterialForm::OkButtonClick() {
    Procedure proc{"MATADD-OKButton_Click", "RI"};
    proc.step([&] {
        QStringList names;
        for (QLineEdit* name : names_)
            names << name->text();
        // The grid refuses the same values when they are edited there (MaterialChecks.h).
        auto refused = [](int text, QLineEdit* field) {
            // A refusal of 0 means the value is accepted. Any other value is the LangText number
            // of the message: it is shown, focus goes to the field, and OK stops.
            if (text == 0) return false;
            ErrorMessage(LangText(text));
            field->setFocus();
            return true;
        };
        // The checks run in order: names, then density, then each power. The first refusal ends
        // the click with nothing set.
        if (refused(MaterialNamesRefusal(names), names_[0])) return;
        if (refused(DensityRefusal(TextValue(density_->text().toStdString())), density_)) return;
        for (QLineEdit* power : {hpTurn_, hpDrill_, hpMill_})
            if (refused(UnitPowerRefusal(TextValue(power->text().toStdString())), power)) return;
        // Refused here rather than after the dialog has closed, so nothing typed is lost.
        const QString name1 = names_[0]->text();
        // An empty first name skips the lookup; whether names may be empty is left to
        // MaterialNamesRefusal above.
        if (!name1.isEmpty() && FindMaterialIndex(connection_, name1.toStdString())) {
            ErrorMessage(LangText(462) + name1 + LangText(75));
            names_[0]->setFocus();
            return;
        }
        // Any answer other than 1 leaves the dialog open with tag_ still empty.
        if (ShowMessage(113, LangText(114) + sourceName_, YesNoButtons) != 1) return;
        // The tag is set before the signal, so the loop in WaitForAnswer reads it as soon as
        // Answered ends that loop.
        tag_ = QStringLiteral("1");
        emit Answered();
    });
}

void AddMaterialForm::CancelButtonClick() {
    tag_ = QStringLiteral("0");
    emit Answered();
}

QString AddMaterialForm::WaitForAnswer() {
    // Cleared so that an earlier answer does not end the wait at once.
    tag_.clear();
    show();
    PositionForm(this, QStringLiteral("C"));
    BringToFront(this);
    // If an answer was already given while the dialog was being shown, the signal has fired
    // already and waiting for it would never end.
    if (tag_.isEmpty()) WaitForSignal(this, &AddMaterialForm::Answered);
    return tag_;
}

int AddMaterialForm::LinkExecute(const QString& command) {
    int reply = 0;
    // Common window commands are handled first, and their answer comes back through reply.
    if (WindowCommand(this, command, reply)) return reply;
    ParsedCommand parsed = ParseCommand(command);
    if (parsed.word == QLatin1String("debug mode change")) return 0;
    return UnknownCommand(parsed.word, windowTitle());
}

bool AddMaterialForm::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // click() emits clicked, so Escape goes the same way as pressing Cancel.
            cancelButton_->click();
            return true;
        }
        // Keys with Ctrl or Alt pass through unchanged, so shortcuts keep working.
        if (IsNameField(control) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Small letters become capitals, accented ones too ("ä" gives "Ä"); a letter without
            // a capital of its own ("ß") and every other character go in as typed.
            const QString text = key->text();
            if (text.size() == 1 && text[0].isLower() && text[0].toUpper() != text[0]) {
                // insert replaces any selection just as typing would. Returning true drops the
                // original small letter.
                static_cast<QLineEdit*>(control)->insert(QString(text[0].toUpper()));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddMaterialForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus is set from a zero timer so that it happens after showing has finished. The timer's
    // context is the field, so the call is dropped if the field is deleted.
    QTimer::singleShot(0, names_[0], [this] { names_[0]->setFocus(Qt::ActiveWindowFocusReason); });
}

void AddMaterialForm::closeEvent(QCloseEvent* event) {
    // The window manager's close counts as Cancel.
    if (tag_.isEmpty()) CancelButtonClick();
    QWidget::closeEvent(event);
}

} // namespace zb
