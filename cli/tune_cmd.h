#pragma once
// tervalo tune PGNFILE|- [options]: fits the evaluation's weights to the results of a game
// collection (Texel's method) and reports the loss on the training games and on held-out games
// before and after each pass; with --out, writes the fitted set as source in the form of
// engine/eval/eval_weights.cpp. The engine's own weights are never changed.

int run_tune(int argc, char** argv);
