#pragma once
// The engine's text log on standard output. A report is printed when its level shares a bit
// with the log mask.

constexpr int LOG_MASK = 0x0CFF;

void engine_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Where the log goes instead of standard output, one formatted report at a time; nullptr (the
// default) prints. A protocol owns standard output and routes the log through here.
using EngineLogSink = void (*)(const char* text);
void set_engine_log_sink(EngineLogSink sink);
