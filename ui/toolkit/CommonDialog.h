#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QAbstractFileIconProvider;
class QFileDialog;
class QSettings;
class QWidget;

// What a file dialog is asked to show; the answer is the chosen path, or nothing
// when the user cancels.
struct FileDialogRequest
{
    enum class Mode
    {
        Open,
        Save
    };
    Mode mode = Mode::Open;
    QString fileName;   // the proposed name ("" for none)
    QString folder;     // where the dialog starts ("" for where Qt starts it)
    QString nameFilter; // in Qt's form: "Description (*.a *.b);;..."
    QWidget* parent = nullptr;
    // What the file is for, as the title bar says it; "" for Qt's own title,
    // which a request that names no title keeps.
    QString title = {};
};
using FileDialogPrompt = std::function<std::optional<QString>(const FileDialogRequest&)>;

// Raised by ShowSave when the user cancels and CancelError is set.
class DialogCancelled : public std::runtime_error
{
public:
    DialogCancelled() : std::runtime_error("cancelled") {}
};

// An open or save dialog used the classic way: set the members, show it, read
// FileName. The dialog asks nothing before replacing a file and adds no suffix;
// the caller writes under exactly the name it returns.
class CommonDialog
{
public:
    // An empty prompt shows Qt's file dialog (qtPrompt); tests hand in their answers.
    explicit CommonDialog(QWidget* parent = nullptr, FileDialogPrompt prompt = {});

    QString FileName;
    QString Filter;  // "Description|*.a;*.b|Description|*.c|"
    QString InitDir; // the folder the dialog starts in; "" for Qt's own choice
    // What the file is for, in the title bar: which painting a Save asks about
    // when several are saved in turn. "" for Qt's own title.
    QString DialogTitle;
    bool CancelError = false;

    // Return when the user has closed the dialog. After a cancel FileName keeps
    // the value it had, and DialogCancelled is raised if CancelError is set.
    void ShowOpen();
    void ShowSave();

    // "Image Files |*.bmp;*.gif" becomes "Image Files (*.bmp *.gif)" and
    // "BMP (*.bmp)|*.bmp|" becomes "BMP (*.bmp)"; entries are separated by ";;"
    // as QFileDialog expects.
    static QString qtNameFilter(const QString& filter);

    // The dialog the real prompt shows: the title asked for (Qt's own without
    // one), no starting folder, no suffix, no question before a file is
    // replaced; wide enough for the name, size, type and date columns of its
    // detailed list, with icons chosen by name alone; a long list of patterns
    // shows in the type box by its description alone.
    static void configure(QFileDialog& dialog, const FileDialogRequest& request,
                          QAbstractFileIconProvider* icons);
    static constexpr QSize defaultSize{860, 540};

    // Qt's file dialog as the program shows it. The prompt remembers the size the
    // user last gave its dialog and opens the next one at that size: in these
    // settings, so that the next run does too, or, without any, until it is gone.
    static FileDialogPrompt qtPrompt(std::shared_ptr<QSettings> settings = nullptr);

private:
    bool show(FileDialogRequest::Mode mode);

    QWidget* m_parent;
    FileDialogPrompt m_prompt;
};
