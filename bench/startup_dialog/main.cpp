// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a window,
// one QDialog shown and painted, then the end.
#include <QApplication>
#include <QDialog>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.show();
    QApplication::processEvents();
    return 0;
}
