#pragma once
// Failures reach the user through a sink: a message box in the window, standard error
// in the batch tool, a list in the tests. Core code never shows anything itself.

#include <string>
#include <vector>

namespace tarvonel {

enum class MessageIcon { None, Error, Warning, Information };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Texts are Windows-1252 bytes, as they come from the files.
    virtual void show(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
};

struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
};

// Keeps every message; used by the tests and by callers that decide later.
class RecordingSink : public MessageSink {
public:
    void show(const std::string& text, const std::string& caption, MessageIcon icon) override {
        messages.push_back({text, caption, icon});
    }
    std::vector<Message> messages;
};

} // namespace tarvonel
