// The page's own answers to what the game asks of the browser.
mergeInto(LibraryManager.library, {
    // SDL_mixer's Web Audio start-up needs these two helpers, which this Emscripten leaves out unless
    // something asks for them (without them Mix_OpenAudio throws).
    spelldash_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
    spelldash_audio_helpers: function () {},

    // Drawing at a phone's full pixel ratio (3 and more) costs far more than it shows: the page caps
    // the ratio the canvas is sized by (Module.maxPixelRatio, 2 by default).
    emscripten_get_device_pixel_ratio: function () {
        if (typeof window != 'object' || !window.devicePixelRatio) return 1.0;
        var cap = Module.maxPixelRatio || 2;
        return Math.min(window.devicePixelRatio, cap);
    },
});
