// Entry of the tree viewer: sylvot [tree file].
#include "plot_window.h"

int main(int argc, char** argv) {
    return sylvot::runSylvot(argc, argv);
}
