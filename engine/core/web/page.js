// What the engine asks of the page it runs in (engine/core/page.cpp). Under node there is none.
mergeInto(LibraryManager.library, {
  sw_in_page: function() {
    return typeof window === 'object' && typeof document === 'object' ? 1 : 0;
  },
  // The page's Module.onLogLine(level, text) takes the line; the level is the console's: debug, log, warn, error.
  sw_page_log: function(level, text) {
    if (!Module['onLogLine']) return 0;
    Module['onLogLine'](UTF8ToString(level), UTF8ToString(text));
    return 1;
  },
  // A file the game offers its player to keep (the level editor's saved level), as a download.
  sw_page_download: function(name, bytes, size) {
    if (typeof document !== 'object' || typeof Blob === 'undefined') return 0;
    var url = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'application/json'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    return 1;
  },
  // Files dropped on the page so far: index.html writes the n-th to /dropped/<n>.json.
  sw_page_drops: function() {
    return Module['droppedFiles'] | 0;
  },
  // The renderer behind WebGL, as WEBGL_debug_renderer_info tells it (engine/render/gl_program.cpp).
  sw_webgl_device: function(out, size) {
    var gl = typeof GLctx !== 'undefined' ? GLctx : null;
    var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    var name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : '';
    if (!name) return 0;
    stringToUTF8(name, out, size);
    return 1;
  },
  // The pixels per CSS pixel the canvas is drawn at: the page's Module.pixelRatio() caps the screen's own.
  emscripten_get_device_pixel_ratio: function() {
    if (Module['pixelRatio']) return Module['pixelRatio']();
    return (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1.0;
  },
});
