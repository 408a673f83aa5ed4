// Injected by the page tests before the page's own scripts: every connection of a Web Audio
// node to its context's speakers goes through a tap that passes the sound on unchanged and
// measures it (peak and RMS per block of 2048 frames, with the game's clock) and, while asked,
// keeps it for a recording. The page and the game know nothing of it.
(() => {
  const tap = { blocks: [], recording: false, kept: [], rate: 0, contexts: [] };
  window.__audioTap = tap;
  const connect = AudioNode.prototype.connect;
  const taps = new WeakMap();
  function tapOf(ctx) {
    let t = taps.get(ctx);
    if (t) return t;
    t = ctx.createScriptProcessor(2048, 2, 2);
    tap.rate = ctx.sampleRate;
    tap.contexts.push(ctx);
    t.onaudioprocess = (e) => {
      const inp = e.inputBuffer, out = e.outputBuffer;
      let peak = 0, sum = 0;
      for (let ch = 0; ch < out.numberOfChannels; ++ch) {
        const src = ch < inp.numberOfChannels ? inp.getChannelData(ch) : null;
        const dst = out.getChannelData(ch);
        if (!src) { dst.fill(0); continue; }
        dst.set(src);
        for (let i = 0; i < src.length; ++i) {
          const v = src[i];
          sum += v * v;
          if (Math.abs(v) > peak) peak = Math.abs(v);
        }
      }
      const n = inp.length * out.numberOfChannels;
      const game = window.Module && Module.gameState;
      tap.blocks.push({ t: e.playbackTime, game: game ? game.time : -1, peak, rms: Math.sqrt(sum / n) });
      if (tap.blocks.length > 20000) tap.blocks.splice(0, 10000);
      if (tap.recording) tap.kept.push([new Float32Array(inp.getChannelData(0)),
                                        new Float32Array(inp.getChannelData(inp.numberOfChannels > 1 ? 1 : 0))]);
    };
    connect.call(t, ctx.destination);
    taps.set(ctx, t);
    return t;
  }
  AudioNode.prototype.connect = function (dest, ...rest) {
    if (dest && dest === this.context.destination && !(this instanceof ScriptProcessorNode))
      return connect.call(this, tapOf(this.context), ...rest);
    return connect.call(this, dest, ...rest);
  };
  // Peak and RMS over the blocks played in the last `seconds` of the speakers' clock.
  tap.level = (seconds) => {
    const ctx = tap.contexts[0];
    if (!ctx) return null;
    const since = ctx.currentTime - seconds;
    let peak = 0, sum = 0, n = 0;
    for (const b of tap.blocks) {
      if (b.t < since) continue;
      peak = Math.max(peak, b.peak);
      sum += b.rms * b.rms;
      ++n;
    }
    return { peak, rms: n ? Math.sqrt(sum / n) : 0, blocks: n, state: ctx.state };
  };
  // The kept sound as 16-bit stereo PCM, base64: the test writes it into a WAV file.
  tap.take = () => {
    let frames = 0;
    for (const [l] of tap.kept) frames += l.length;
    const pcm = new Int16Array(frames * 2);
    let i = 0;
    for (const [l, r] of tap.kept)
      for (let k = 0; k < l.length; ++k) {
        pcm[i++] = Math.max(-32768, Math.min(32767, Math.round(l[k] * 32767)));
        pcm[i++] = Math.max(-32768, Math.min(32767, Math.round(r[k] * 32767)));
      }
    tap.kept = [];
    let s = "";
    const bytes = new Uint8Array(pcm.buffer);
    for (let k = 0; k < bytes.length; k += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(k, k + 0x8000));
    return btoa(s);
  };
})();
