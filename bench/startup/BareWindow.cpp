// The yardstick of the start-up figures: the least a Qt Widgets program does
// to put a window with a text and a button on the screen.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare window");
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new QLabel("User name"));
    column->addWidget(new QPushButton("OK"));
    window.show();
    return application.exec();
}
