// The game window's controls made from the rows of its control table: one
// maker per kind of control (picture, label, button, timer), and the move of
// every control to a new scale and corner of the scene. The window keeps the
// table itself, so the layout is read in one place.
#pragma once

#include "Stage.h"
#include "TImage.h"
#include "Timer.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <QList>

#include <type_traits>
#include <variant>

namespace gamecontrols {

// One control of Window: its name, the field it is kept in, which says its
// kind, its place and size in the scene, whether it is on at start (for a
// timer: enabled; for the others: visible), whether it takes its picture's
// size or stretches the picture to its own, its picture and its caption.
template<typename Window>
struct ControlRow
{
    using Field = std::variant<platform::TImage *Window::*, QLabel *Window::*,
                               QPushButton *Window::*, platform::Timer *Window::*>;
    const char *name;
    Field field;
    int left, top, width, height;
    bool on, autoSize, stretch;
    const char *picture; // resource of the stored picture, or none
    const char *caption; // a label's or button's text; what a screen reader calls a picture
};

// A control of kind Control made from row (its name, place, size, whether it
// is on at start, its picture and caption), as a child of window. For a
// timer, "on" means enabled; for the others, visible at start.
template<typename Control, typename Row>
Control *build(const Row &row, QWidget *window)
{
    Control *control = nullptr;
    if constexpr (std::is_same_v<Control, platform::Timer>) {
        control = new platform::Timer(QString::fromUtf8(row.name), row.on, window);
    } else {
        if constexpr (std::is_same_v<Control, platform::TImage>) {
            control = new platform::TImage(window);
            control->setAutoSize(row.autoSize);
            control->setStretch(row.stretch);
            if (row.picture)
                control->setGraphic(platform::Graphic::fromFile(QString::fromUtf8(row.picture)));
            if (row.caption)
                control->setAccessibleName(QString::fromUtf8(row.caption));
        } else {
            control = new Control(QString::fromUtf8(row.caption), window);
            if constexpr (std::is_same_v<Control, QLabel>)
                control->setTextFormat(Qt::PlainText);
        }
        control->setGeometry(row.left, row.top, row.width, row.height);
        if constexpr (std::is_same_v<Control, QLabel>) {
            if (row.autoSize)
                control->adjustSize();
        }
        control->setVisible(row.on);
    }
    control->setObjectName(QString::fromUtf8(row.name));
    return control;
}

// Makes the control of every row, in order, into its field of window; the
// pictures made, in the same order.
template<typename Window, std::size_t N>
QList<platform::TImage *> buildAll(const ControlRow<Window> (&rows)[N], Window *window)
{
    QList<platform::TImage *> pictures;
    for (const ControlRow<Window> &row : rows) {
        std::visit([&](auto field) {
            using Control = std::remove_pointer_t<std::remove_reference_t<decltype(window->*field)>>;
            Control *control = build<Control>(row, window);
            window->*field = control;
            if constexpr (std::is_same_v<Control, platform::TImage>)
                pictures.append(control);
        }, row.field);
    }
    return pictures;
}

// Moves every control of window from the scene shown at `from` to the scene
// shown at `to`: each keeps its place in the scene, pictures draw their pixels
// as blocks, text is set in a font as many times larger (fontPixels at 1).
// A child with the property "outsideScene" is no part of the scene and stays.
void showStage(QWidget *window, const Stage &from, const Stage &to, int fontPixels);

} // namespace gamecontrols
