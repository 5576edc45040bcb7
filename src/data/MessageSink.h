#pragma once
// Failures reach the user through a sink: a message box in the window, standard error
// in the batch tool, a list in the tests. Core code never shows anything itself.

#include <string>
#include <vector>

namespace tarvonel {

enum class MessageIcon { None, Error, Warning, Information };

// The answers to "save the edits first?".
enum class SaveAnswer { Save, Discard, Cancel };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Texts are Windows-1252 bytes, as they come from the files.
    virtual void show(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    // A question with the buttons Save, Discard and Cancel. A sink that cannot ask
    // answers Cancel, which keeps everything as it is.
    virtual SaveAnswer askToSave(const std::string& text, const std::string& caption, MessageIcon icon) {
        (void)text, (void)caption, (void)icon;
        return SaveAnswer::Cancel;
    }
};

struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
};

// Keeps every message; used by the tests and by callers that decide later. Questions
// are kept apart and answered with `answer`.
class RecordingSink : public MessageSink {
public:
    void show(const std::string& text, const std::string& caption, MessageIcon icon) override {
        messages.push_back({text, caption, icon});
    }
    SaveAnswer askToSave(const std::string& text, const std::string& caption, MessageIcon icon) override {
        questions.push_back({text, caption, icon});
        return answer;
    }
    std::vector<Message> messages;
    std::vector<Message> questions;
    SaveAnswer answer = SaveAnswer::Cancel;
};

} // namespace tarvonel
