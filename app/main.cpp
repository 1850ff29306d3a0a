// The game executable: everything lives in the game library.
#include <SDL.h>

#include <cstdio>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "kvx: cannot open a display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Quit();
    return 0;
}
