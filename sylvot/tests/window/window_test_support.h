// Helpers shared by the window tests: a headless environment, driving modal dialogs, looking
// at rendered pixels.
//
// Contents: prepareEnvironment, ModalHandler, ModalSequence, clickDialogButton, inkPixels,
// fixture.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace window_test {

// Headless by default, and a private runtime directory when none is set (Qt warns without).
inline void prepareEnvironment() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        static QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    }
}

// While it lives, answers the next modal dialog: calls act with it as soon as it is up (polled
// from the event loop, so make the handler before the click that opens the dialog). Answers
// one dialog only; handled() tells whether one came.
class ModalHandler {
  public:
    explicit ModalHandler(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                timer_.stop();
                handled_ = true;
                act_(w);
            }
        });
        timer_.start();
    }
    ModalHandler(const ModalHandler&) = delete;
    ModalHandler& operator=(const ModalHandler&) = delete;
    bool handled() const { return handled_; }

  private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    bool handled_ = false;
};

// While it lives, answers the next modal dialogs in turn, one action each (a dialog is taken
// once it is up and visible; an answered dialog hides at once, so the next action waits for
// the next dialog). handled() counts the dialogs answered.
class ModalSequence {
  public:
    explicit ModalSequence(std::vector<std::function<void(QWidget*)>> acts)
        : acts_(std::move(acts)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w == nullptr || !w->isVisible() || next_ >= acts_.size()) return;
            const std::size_t k = next_++;
            if (next_ == acts_.size()) timer_.stop();
            acts_[k](w);
        });
        timer_.start();
    }
    ModalSequence(const ModalSequence&) = delete;
    ModalSequence& operator=(const ModalSequence&) = delete;
    std::size_t handled() const { return next_; }

  private:
    std::vector<std::function<void(QWidget*)>> acts_;
    QTimer timer_;
    std::size_t next_ = 0;
};

// Presses the dialog button with that standard role (Ok or Cancel) inside a modal dialog.
inline bool clickDialogButton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    // The dialog's own buttons first: an inner panel may hold a (hidden) box of its own.
    auto boxes = dialog->findChildren<QDialogButtonBox*>(Qt::FindDirectChildrenOnly);
    if (boxes.isEmpty()) boxes = dialog->findChildren<QDialogButtonBox*>();
    for (auto* box : boxes) {
        if (QPushButton* b = box->button(which)) {
            b->click();
            return true;
        }
    }
    // QMessageBox keeps its buttons in a box too, but as a fallback press the first button.
    if (auto buttons = dialog->findChildren<QAbstractButton*>(); !buttons.isEmpty()) {
        buttons.first()->click();
        return true;
    }
    return false;
}

// Number of pixels clearly darker than the white page in the image.
inline int inkPixels(const QImage& image) {
    int n = 0;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

inline std::string fixture(const char* name) {
    return std::string(SYLVOT_FIXTURES) + "/" + name;
}

} // namespace window_test
