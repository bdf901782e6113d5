// Runs before the game starts, in the page and under node.
//
// In the page: the player's data folder (/data) lives in the browser's lasting storage (IndexedDB).
// It is read back before the game starts; the game asks for it to be written back each time it has
// saved a file (Module.spelldashPersist), and the page does so when it is hidden. IndexedDB applies a
// write-back as one transaction, so a tab closed or crashed in the middle of one leaves the previous
// save whole.
//
// Under node (headless runs): the current folder is mounted at its own path, so that --dump-state,
// --data-dir and --script take paths relative to it as the desktop build does.
if (typeof window != 'object' && typeof process == 'object' && typeof __dirname == 'string') {
    // Under node the game's files sit beside this script, wherever it is run from.
    Module.locateFile = function (path) {
        return require('path').join(__dirname, path);
    };
}
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
    if (typeof window == 'object') {
        // A sound device the page made before the game started resumes on the first touch, key or
        // click, as the one SDL makes itself does.
        if (Module.SDL2 && Module.SDL2.audioContext) autoResumeAudioContext(Module.SDL2.audioContext);
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        addRunDependency('spelldash-data');
        FS.syncfs(true, function (error) {
            if (error) console.warn('[warning] Settings: could not read the saved data: ' + error);
            removeRunDependency('spelldash-data');
        });
        var syncing = false;
        var again = false;
        Module.spelldashPersist = function () {
            if (syncing) {
                again = true;
                return;
            }
            syncing = true;
            FS.syncfs(false, function (error) {
                syncing = false;
                if (error) console.error('[error] Settings: could not keep the save in the browser: ' + error);
                if (again) {
                    again = false;
                    Module.spelldashPersist();
                }
            });
        };
        var hidden = function () {
            if (Module._spelldash_page_hidden && runtimeInitialized) Module._spelldash_page_hidden();
            Module.spelldashPersist();
        };
        document.addEventListener('visibilitychange', function () {
            if (document.visibilityState == 'hidden') hidden();
        });
        window.addEventListener('pagehide', hidden);

        // A phone's notch, rounded corners and gesture bar: the browser gives them as the CSS insets
        // env(safe-area-inset-*) (the page's viewport-fit=cover lets the game draw under them), in CSS
        // pixels, which are the game's window units. The game keeps its buttons and text inside them.
        var probe = null;
        var passSafeArea = function () {
            if (!Module._spelldash_set_safe_area || !runtimeInitialized || !document.body) return;
            if (!probe) {
                probe = document.createElement('div');
                probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
                    'pointer-events:none;padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
                    'env(safe-area-inset-bottom) env(safe-area-inset-left)';
                document.body.appendChild(probe);
            }
            var style = getComputedStyle(probe);
            var px = function (value) {
                var n = parseFloat(value);
                return isFinite(n) && n > 0 ? n : 0;
            };
            Module._spelldash_set_safe_area(px(style.paddingTop), px(style.paddingRight),
                                            px(style.paddingBottom), px(style.paddingLeft));
        };
        Module.postRun = Module.postRun || [];
        Module.postRun.push(passSafeArea);
        window.addEventListener('resize', passSafeArea);
        window.addEventListener('orientationchange', passSafeArea);
    } else if (typeof process == 'object') {
        var cwd = process.cwd();
        FS.mkdirTree(cwd);
        FS.mount(NODEFS, { root: cwd }, cwd);
        FS.chdir(cwd);
    }
});
