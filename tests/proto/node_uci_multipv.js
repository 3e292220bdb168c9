// A UCI client library from the npm registry (node-uci) drives the engine
// as a GUI's analysis does: MultiPV 3, go infinite, stop; the last depth
// that has all three lines must show three different moves ranked by
// score.  Exits 77 (skipped) where node-uci is not installed:
//   npm install --prefix build/node-uci node-uci
//
//   node node_uci_multipv.js ENGINE MODULE_FOLDER WORK_FOLDER
'use strict';
const fs = require('fs');
const path = require('path');

const [engine, modules, work] = process.argv.slice(2);
let Engine;
try {
    Engine = require(path.join(modules, 'node_modules', 'node-uci')).Engine;
} catch (e) {
    console.log('node-uci is not installed in ' + modules + ': skipped');
    process.exit(77);
}

// The engine started without books or learning, in a folder of its own.
fs.mkdirSync(work, {recursive: true});
const wrapper = path.join(work, 'engine.sh');
fs.writeFileSync(wrapper, '#!/bin/sh\ncd "' + work + '" && exec "' + engine + '" -l- -b- "$@"\n', {mode: 0o755});

function fail(text) {
    console.log('FAIL: ' + text);
    process.exit(1);
}

async function main() {
    const e = new Engine(wrapper);
    await e.init();
    if (!e.options.has('MultiPV'))
        fail('no MultiPV option: ' + [...e.options.keys()].join(', '));
    await e.setoption('MultiPV', '3');
    await e.isready();
    await e.position('r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3');
    const lines = {};  // depth -> multipv -> info
    let deepest = 0;
    const emitter = e.goInfinite();
    await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('no depth with three lines')), 120000);
        emitter.on('data', info => {
            if (info.multipv === undefined || info.depth === undefined || !info.pv)
                return;
            (lines[info.depth] = lines[info.depth] || {})[info.multipv] = info;
            const d = lines[info.depth];
            if (d[1] && d[2] && d[3] && info.depth >= 6) {
                deepest = info.depth;
                clearTimeout(timer);
                resolve();
            }
        });
    });
    const result = await e.stop();
    await e.quit();
    const d = lines[deepest];
    const first = [1, 2, 3].map(k => d[k].pv.split(' ')[0]);
    const score = [1, 2, 3].map(k => d[k].score.value);
    if (new Set(first).size !== 3)
        fail('the three lines do not start with three moves: ' + first.join(' '));
    if (!(score[0] >= score[1] && score[1] >= score[2]))
        fail('the lines are not ranked: ' + score.join(' '));
    if (!result.bestmove)
        fail('no bestmove after stop');
    console.log('depth ' + deepest + ': ' + [0, 1, 2].map(i => first[i] + ' ' + score[i]).join(', ') +
                '; bestmove ' + result.bestmove);
}

main().catch(err => fail(err.message));
