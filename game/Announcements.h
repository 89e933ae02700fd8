// What Gulpo says to a screen reader as events of their own, heard wherever
// the focus is: the meal, a fish lifted and let go, and a parent's hold on
// 終了. The meal is said as ever; the others only while an assistive
// technology listens, so that a game with none sends nothing new.
#pragma once

class QWidget;

namespace announcements {

// 「Gulpoが魚を食べました」, said by Gulpo's picture.
void meal(QWidget *gulpo);
// 「魚を持ち上げました」 and 「魚を放しました」, said by the fish.
void fishLifted(QWidget *fish);
void fishDropped(QWidget *fish);

// The stages of a parent's hold on 終了: begun, let go too early (or broken
// off), held long enough.
enum class Hold { Started, Cancelled, Done };
void parentHold(QWidget *button, Hold stage);

} // namespace announcements
