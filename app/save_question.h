#pragma once
// The question before a changed game is replaced: save it first, drop it, or keep it and
// cancel. Tests replace the box with an answer so that nothing waits for a click.

class QWidget;

enum class SaveAnswer { SAVE, DISCARD, CANCEL };

using SaveQuestionHook = SaveAnswer (*)(QWidget* parent);

SaveAnswer AskSaveChangedGame(QWidget* parent);

// nullptr restores the real question box.
void SetSaveQuestionHook(SaveQuestionHook hook);
