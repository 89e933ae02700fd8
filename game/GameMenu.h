// The game window's context menu: what a player may change while playing.
// Each entry is an action of the menu, shown with a check mark where it is a
// setting; the marks are read again each time the menu opens. The menu is a
// plain QMenu, made at the first right click, so that the program's start
// pays nothing for it.
#pragma once

#include <QMenu>

class ChildMode;
class Sounds;

// The menu, with its entries in order: 「音を鳴らす」 (actSound),
// 「全画面表示」 (actFullScreen), which turns parent, a window, full screen,
// 「音の大きさ」 (mnuVolume: 大・中・小) and 「こどもモード」 (actChild), which
// turns child mode on. In child mode the menu never opens: a parent changes
// the settings, and leaves child mode, through the parent's choice.
QMenu *createGameMenu(Sounds *sounds, ChildMode *child, QWidget *parent);
