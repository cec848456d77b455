// The kit's dialogs: the OK/Cancel dialog around an inner object, running a dialog modally,
// the modal message box and the modal text prompt.
//
// Contents: Kit::createOkCancelDialog, Kit::runDialogModal, Kit::messageBox, Kit::promptText.
#include "kit/kit_internal.h"
#include "kit/qt_access.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

namespace sylvot::kit {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// OK/Cancel dialogs
// ---------------------------------------------------------------------------------------------

Object& Kit::createOkCancelDialog(const std::string& name, Object& inner,
                                  Object::Validation validate) {
    Object& d = make(name, classDialog, top_.get());
    // Kept on the object and read by the OK handler at each press; an empty function means that OK
    // always closes the dialog.
    d.validate_ = std::move(validate);
    // The inner object moves into the dialog.
    if (Object* old = inner.parent_) {
        // The inner object leaves its old parent's child list before it joins the dialog's, so it
        // is listed under one parent only. Because property lookup climbs parent_, values it
        // doesn't hold itself now come through the dialog and then the top object.
        auto& siblings = old->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &inner), siblings.end());
    }
    inner.parent_ = &d;
    d.children_.push_back(&inner);
    // The cast is unchecked: it relies on make giving an object of classDialog a QDialog widget.
    auto* dialog = static_cast<QDialog*>(widgetOf(d));
    if (QWidget* w = widgetOf(inner)) {
        w->setParent(dialog);
        // Qt hides a widget whose parent changes, so it has to be shown again or the dialog would
        // open without it.
        w->setVisible(true);
        d.peer_->content->addWidget(w);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    d.peer_->content->addWidget(buttons);
    // OK closes the dialog only through accept(). When validate_ returns false nothing is called,
    // so exec() in runDialogModal keeps running and the user can correct the entry.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [&d, dialog] {
        if (!d.validate_ || d.validate_(d)) dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // An inner chooser that is a dialog itself (the font panel) takes Return and Escape for
    // itself; they answer the whole dialog.
    if (auto* innerDialog = qobject_cast<QDialog*>(widgetOf(inner))) {
        // An inner QDialog hides itself when it finishes, so it is shown again first; it must
        // still be there if validation refuses. Passing the result on as the button box's own
        // signal sends Return through the same validation as a click on OK.
        QObject::connect(innerDialog, &QDialog::finished, dialog, [buttons, innerDialog](int r) {
            innerDialog->setVisible(true);
            if (r == QDialog::Accepted)
                emit buttons->accepted();
            else
                emit buttons->rejected();
        });
    }
    return d;
}

Reply Kit::runDialogModal(Object& dialog) {
    // An object whose widget is missing or is not a dialog is answered with Cancel at once,
    // without an input loop.
    auto* d = dynamic_cast<QDialog*>(widgetOf(dialog));
    if (d == nullptr) return Reply::Cancel;
    return d->exec() == QDialog::Accepted ? Reply::Ok : Reply::Cancel;
}

// ---------------------------------------------------------------------------------------------
// Modal dialogs
// ---------------------------------------------------------------------------------------------

void Kit::messageBox(const std::string& message) {
    QMessageBox box(QMessageBox::NoIcon, qs(titleName_), qs(message), QMessageBox::Ok,
                    impl_->window);
    // Without this Qt guesses the format, and a message that looks like HTML would be shown as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<std::string> Kit::promptText(const std::string& message, const std::string& initial,
                                           std::size_t maxLength) {
    QDialog d(impl_->window);
    d.setWindowTitle(qs(titleName_));
    auto* layout = new QVBoxLayout(&d);
    auto* label = new QLabel(qs(message), &d);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* field = new QLineEdit(&d);
    // Set before the initial text, so that a longer one is cut to the limit too. The cap also
    // keeps the value within int.
    field->setMaxLength(static_cast<int>(std::min<std::size_t>(maxLength, 32767)));
    field->setText(qs(initial));
    field->setMinimumWidth(320);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Cancel gives nullopt, whereas OK on an empty field gives an empty string, so callers can
    // tell them apart.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    std::string text = field->text().toStdString();
    // The field counts UTF-16 units but text holds UTF-8 bytes: with maxLength 10, ten "é" pass
    // the field, come to 20 bytes and are cut to 10 bytes here.
    if (text.size() > maxLength) text.resize(maxLength);
    return text;
}

} // namespace sylvot::kit
