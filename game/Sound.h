// Gulpo's five sounds, as the rules name them and the player plays them; each
// is played from :/sounds/<name>.wav, named as here.
#pragma once

enum class Sound { Gulp, Chirp, Grumble, Sob, Snore };
