// The yardsticks of the start-up benchmark: the least a Qt Widgets program does to show a window,
// one QDialog shown and painted, then the end. With "--text" the dialog holds what any log-in
// dialog holds (two labelled edits and a button), so it also finds, loads and draws a font: the
// share of a start that every window with text pays.
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto *form = new QFormLayout(&dialog);
        form->addRow(QStringLiteral("Użytkownik:"), new QLineEdit(&dialog));
        form->addRow(QStringLiteral("Hasło:"), new QLineEdit(&dialog));
        form->addRow(new QPushButton(QStringLiteral("OK"), &dialog));
    }
    dialog.show();
    QApplication::processEvents();
    return 0;
}
